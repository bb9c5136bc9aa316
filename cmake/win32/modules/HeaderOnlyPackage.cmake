# durvex_header_only_package(<package> <target> <directory>...): the build machine's copy of a
# header-only library, offered to the Windows build as an imported INTERFACE target; sets
# <package>_FOUND. Only the library's own directories under /usr/include are put on the include
# path (through a staging directory of links), never /usr/include itself, whose C library
# headers are the build machine's.
macro(durvex_header_only_package package target)
  set(${package}_FOUND TRUE)
  if(NOT TARGET ${target})
    set(_durvex_staging ${CMAKE_BINARY_DIR}/header-only/${package})
    foreach(_durvex_directory ${ARGN})
      if(EXISTS /usr/include/${_durvex_directory})
        file(MAKE_DIRECTORY ${_durvex_staging})
        file(CREATE_LINK /usr/include/${_durvex_directory} ${_durvex_staging}/${_durvex_directory}
             SYMBOLIC)
      else()
        set(${package}_FOUND FALSE)
      endif()
    endforeach()
    if(${package}_FOUND)
      add_library(${target} INTERFACE IMPORTED GLOBAL)
      set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_durvex_staging})
    endif()
  endif()
  if(NOT ${package}_FOUND AND ${package}_FIND_REQUIRED)
    message(FATAL_ERROR "${package}: headers not found in /usr/include (${ARGN})")
  endif()
endmacro()
