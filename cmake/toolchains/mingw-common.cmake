# Shared part of the mingw-w64 toolchains; the including file sets DURVEX_MINGW_TRIPLE.
#
# The compilers are the "posix" threading flavour, whose C++ library has std::thread and
# std::mutex; its pthread layer (winpthread), libgcc and libstdc++ are linked statically, so
# that every binary depends on Windows system DLLs only.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${DURVEX_MINGW_TRIPLE}-gcc-posix ${DURVEX_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${DURVEX_MINGW_TRIPLE}-g++-posix ${DURVEX_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${DURVEX_MINGW_TRIPLE}-windres REQUIRED)
find_program(CMAKE_DLLTOOL NAMES ${DURVEX_MINGW_TRIPLE}-dlltool REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${DURVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
  # What a release build ships carries no symbols.
  set(CMAKE_${kind}_LINKER_FLAGS_RELEASE_INIT "-s")
endforeach()

# Windows programs built here run under Wine, in a prefix of the build's own (see wine-run.sh).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/../win32/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix;${DURVEX_WINEARCH}")
endif()

# Packages for this toolchain: GoogleTest built from Debian's source package, and the build
# machine's header-only libraries (see win32/modules).
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/../win32/modules)
