# JSON for Modern C++ for the Windows build: the build machine's header-only copy (Debian:
# nlohmann-json3-dev).
include(${CMAKE_CURRENT_LIST_DIR}/HeaderOnlyPackage.cmake)
durvex_header_only_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
