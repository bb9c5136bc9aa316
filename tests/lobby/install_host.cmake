# Makes a fresh installed host directory for the end-to-end tests: -DBUILD=... -DHOST=...
file(REMOVE_RECURSE "${HOST}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${HOST}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
