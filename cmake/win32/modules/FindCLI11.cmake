# CLI11 for the Windows build: the build machine's header-only copy (Debian: libcli11-dev).
include(${CMAKE_CURRENT_LIST_DIR}/HeaderOnlyPackage.cmake)
durvex_header_only_package(CLI11 CLI11::CLI11 CLI)
