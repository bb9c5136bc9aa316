# durvex_sorvenk_import: the import library of the host's localization module "Sorvenk.dll",
# made with dlltool from Sorvenk.def. Linking it makes a binary import the two functions from
# Sorvenk.dll by name.
if(TARGET durvex_sorvenk_import)
  return()
endif()

set(_durvex_sorvenk_def ${CMAKE_CURRENT_LIST_DIR}/Sorvenk.def)
set(_durvex_sorvenk_lib ${CMAKE_BINARY_DIR}/implib/libSorvenk.dll.a)
add_custom_command(
  OUTPUT ${_durvex_sorvenk_lib}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/implib
  COMMAND ${CMAKE_DLLTOOL} --input-def ${_durvex_sorvenk_def} --dllname Sorvenk.dll
          --output-lib ${_durvex_sorvenk_lib}
  DEPENDS ${_durvex_sorvenk_def}
  COMMENT "Import library of Sorvenk.dll"
  VERBATIM)
add_custom_target(durvex_sorvenk_implib DEPENDS ${_durvex_sorvenk_lib})

add_library(durvex_sorvenk_import INTERFACE)
target_link_libraries(durvex_sorvenk_import INTERFACE ${_durvex_sorvenk_lib})
add_dependencies(durvex_sorvenk_import durvex_sorvenk_implib)
