# 32-bit Windows (the build a host ships), with Debian's mingw-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(DURVEX_MINGW_TRIPLE i686-w64-mingw32)
set(DURVEX_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
