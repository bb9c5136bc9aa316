# Google Benchmark for the Windows build: Debian ships no mingw build of it, so it is built here
# from its source package, which scripts/fetch-benchmark-source.sh unpacks into the source
# tree's build/third_party/benchmark, as a static library with the same toolchain, under the
# name the distribution's package configuration gives (benchmark::benchmark). Without the
# source, benchmark_FOUND is false and bench/ is left out of the Windows build.
set(DURVEX_BENCHMARK_SOURCE_DIR ${PROJECT_SOURCE_DIR}/build/third_party/benchmark
    CACHE PATH "Source of Google Benchmark for the Windows build")

if(NOT TARGET benchmark::benchmark)
  if(NOT EXISTS ${DURVEX_BENCHMARK_SOURCE_DIR}/CMakeLists.txt)
    set(benchmark_FOUND FALSE)
    return()
  endif()
  foreach(option BENCHMARK_ENABLE_TESTING BENCHMARK_ENABLE_GTEST_TESTS BENCHMARK_ENABLE_INSTALL
                 BENCHMARK_ENABLE_WERROR BENCHMARK_INSTALL_DOCS)
    set(${option} OFF CACHE BOOL "" FORCE)
  endforeach()
  # Always optimised, like the distribution's build: the figures are the library's, not a
  # debug build's.
  add_subdirectory(${DURVEX_BENCHMARK_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/benchmark
                   EXCLUDE_FROM_ALL)
  target_compile_options(benchmark PRIVATE -O2)
endif()

set(benchmark_FOUND TRUE)
