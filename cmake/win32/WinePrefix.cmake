# durvex_add_wine_prefix(<target> <what for>): the Wine prefix that the tests run in, made by
# the build (the emulator without a program only makes it), so that no test, nor the listing of
# a suite's tests, waits for it.
function(durvex_add_wine_prefix target purpose)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/wineprefix.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    COMMENT "Wine prefix for ${purpose}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
