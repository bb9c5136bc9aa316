# 64-bit Windows, with Debian's mingw-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(DURVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(DURVEX_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
