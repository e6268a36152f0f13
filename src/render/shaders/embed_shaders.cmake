# Writes every shader in SOURCES into one C++ header (OUT) as raw string constants:
#   cmake -DOUT=embedded_shaders.h "-DSOURCES=a.glsl|b.glsl" -P embed_shaders.cmake
# "mesh.vert.glsl" becomes render::shaders::kMeshVert. The delimiter keeps any ")" in
# the GLSL from ending the literal early.
set(text "// Generated from src/render/shaders/*.glsl by embed_shaders.cmake; do not edit.\n#pragma once\n\nnamespace render::shaders {\n")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(src ${SOURCES})
  get_filename_component(name "${src}" NAME)
  string(REGEX REPLACE "\\.glsl$" "" name "${name}")
  string(REPLACE "." "_" name "${name}")
  # mesh_vert -> MeshVert
  string(REPLACE "_" ";" parts "${name}")
  set(ident "k")
  foreach(p ${parts})
    string(SUBSTRING "${p}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${p}" 1 -1 rest)
    string(APPEND ident "${first}${rest}")
  endforeach()
  file(READ "${src}" body)
  string(APPEND text "inline constexpr const char* ${ident} = R\"glsl(${body})glsl\";\n")
endforeach()
string(APPEND text "} // namespace render::shaders\n")
# Only touch the header when it changes, so an unrelated edit rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
