# lark_layer(<target> FOLDERS <folder>... [DEPS <target>...] [SOURCES ...])
#
# Builds one layer as a static library. The layer's folders under src/ are exposed
# through a private include root made of symlinks (build/layers/<target>/<folder>),
# and a layer sees only its own root and those of the layers it links. So
# `#include "render/..."` from the simulation is "file not found", not a quiet
# dependency. Sources include headers as "<folder>/<file>.h".
# Sources are every .cpp under the layer's folders, found again when a file appears.
function(lark_layer_sources out)
  set(found)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
    list(APPEND found ${files})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(lark_layer target)
  cmake_parse_arguments(L "" "" "FOLDERS;DEPS;SOURCES" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/layers/${target}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder ${L_FOLDERS})
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endforeach()
  if(L_SOURCES)
    add_library(${target} STATIC ${L_SOURCES})
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC ${L_DEPS})
  else()
    # A layer with no sources yet still gets its include root and its edges.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${root}")
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()
