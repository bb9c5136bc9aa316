# `cmake --install` makes a self-contained host directory: the module, the stand-in host's
# modules and the programs side by side, each finding the others through $ORIGIN.
# `host_directory` builds exactly what it installs (the demo builds that alone).
add_custom_target(host_directory)
foreach(target Durvex DurvexObserved hostsim Oxtane Plavir Sorvenk lobby launchblock pine-game)
  # The observed module serves the lobby simulator only: a host's package does not carry it.
  if(TARGET ${target} AND (TARGET hostsim OR NOT target STREQUAL "DurvexObserved"))
    install(TARGETS ${target} RUNTIME DESTINATION . LIBRARY DESTINATION .)
    add_dependencies(host_directory ${target})
  endif()
endforeach()

# The header a host builds against, on every platform.
install(FILES ${PROJECT_SOURCE_DIR}/include/durvex/durvex.h DESTINATION include/durvex)

# On Windows the same step gives the package a host ships: with the stand-in host left out
# (DURVEX_BUILD_HOSTSIM OFF, as the release presets do), the DLL and the launch-block tools,
# with the documents a host's developers read.
if(WIN32)
  foreach(document hosting.md binary-interface.md)
    if(EXISTS ${PROJECT_SOURCE_DIR}/docs/${document})
      install(FILES ${PROJECT_SOURCE_DIR}/docs/${document} DESTINATION docs)
    endif()
  endforeach()
endif()
