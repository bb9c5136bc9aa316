# GoogleTest and GoogleMock for the Windows build: Debian ships no mingw build of them, so they
# are built here from Debian's googletest source package (/usr/src/googletest), as static
# libraries with the same toolchain, and offered under the names the distribution's package
# configuration gives (GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main).
# The Windows toolchain files put this directory first on CMAKE_MODULE_PATH, so that
# find_package(GTest) finds this module instead of the host's Linux libraries.
set(DURVEX_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "Source of GoogleTest for the Windows build (Debian package googletest)")

if(NOT TARGET gtest)
  if(NOT EXISTS ${DURVEX_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    set(GTest_FOUND FALSE)
    if(GTest_FIND_REQUIRED)
      message(FATAL_ERROR "GoogleTest sources not found in ${DURVEX_GOOGLETEST_SOURCE_DIR}: "
                          "install the Debian package googletest")
    endif()
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # GoogleTest uses Windows' own threads and locks there.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${DURVEX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()

set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
set(GTEST_LIBRARIES GTest::gtest)
set(GTEST_MAIN_LIBRARIES GTest::gtest_main)
set(GTEST_BOTH_LIBRARIES GTest::gtest GTest::gtest_main)
