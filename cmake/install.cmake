# `cmake --install` makes a self-contained host directory: the module, the stand-in host's
# modules and the programs side by side, each finding the others through $ORIGIN.
foreach(target Durvex DurvexObserved hostsim Oxtane Plavir Sorvenk lobby launchblock pine-game)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  endif()
endforeach()
