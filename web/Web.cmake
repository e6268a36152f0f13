# The browser build's settings, included by the top CMakeLists.txt under emscripten only
# (scripts/build-web.sh configures it). The sources are the desktop game's; what differs:
#   - libc++ 13 lacks std::bit_cast and floating-point to_chars/from_chars, so every C++
#     source gets web/compat/std_compat.h force-included;
#   - the header-only libraries (nlohmann/json, stb) come from the system's /usr/include
#     through a folder of links, so emscripten's sysroot is not mixed with glibc's headers;
#   - stb's implementations are compiled here (web/stb_impl.c) instead of -lstb;
#   - the program is larkspire.js + larkspire.wasm, loaded by web/index.html;
#   - the font is cut to the game's characters (web/subset-font.sh) before it is embedded;
#   - beside the page: the app's manifest, its icons (web/make-icons.py, drawn from the
#     table's colours) and the service worker, stamped with the build's version
#     (web/stamp-sw.cmake) so that a new build replaces the cached one.

set(LARK_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Asserts stay, as in every build; debug info would make the download tens of megabytes.
# The page is built for size (a phone's first visit downloads all of it); the shot's
# simulation and the trainer's trials, where a frame's time goes, keep -O2 (see
# lark_web_backends). The optimisation level changes no result: contraction stays off.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Os")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-Os")

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${LARK_WEB_DIR}/compat/std_compat.h>")
# engine/coroutine.h takes <experimental/coroutine> here, which clang 14 calls deprecated.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>")

set(lark_web_sysinc "${CMAKE_BINARY_DIR}/web-sysinc")
file(MAKE_DIRECTORY "${lark_web_sysinc}")
foreach(lib nlohmann stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: apt-get install nlohmann-json3-dev libstb-dev")
  endif()
  if(NOT EXISTS "${lark_web_sysinc}/${lib}")
    file(CREATE_LINK "/usr/include/${lib}" "${lark_web_sysinc}/${lib}" SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM "${lark_web_sysinc}")

set(LARK_WEB_FULL_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(NOT EXISTS "${LARK_WEB_FULL_FONT}")
  message(FATAL_ERROR "${LARK_WEB_FULL_FONT} is missing: apt-get install fonts-dejavu-core")
endif()
set(LARK_WEB_FONT "${CMAKE_BINARY_DIR}/web-font/font.ttf")
add_custom_command(
  OUTPUT "${LARK_WEB_FONT}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/web-font"
  COMMAND bash "${LARK_WEB_DIR}/subset-font.sh" "${LARK_WEB_FULL_FONT}" "${LARK_WEB_FONT}"
  DEPENDS "${LARK_WEB_DIR}/subset-font.sh" "${LARK_WEB_FULL_FONT}"
  COMMENT "Cutting the font to the game's characters"
  VERBATIM)
add_custom_target(lark_web_font DEPENDS "${LARK_WEB_FONT}")

set(lark_web_icons "${CMAKE_BINARY_DIR}/icon-192.png" "${CMAKE_BINARY_DIR}/icon-512.png")
add_custom_command(
  OUTPUT ${lark_web_icons}
  COMMAND /usr/bin/python3 "${LARK_WEB_DIR}/make-icons.py" "${CMAKE_SOURCE_DIR}/src/scene/table_visuals.h"
          "${CMAKE_BINARY_DIR}" 192 512
  DEPENDS "${LARK_WEB_DIR}/make-icons.py" "${CMAKE_SOURCE_DIR}/src/scene/table_visuals.h"
  COMMENT "Drawing the app's icons"
  VERBATIM)
add_custom_target(lark_web_icons DEPENDS ${lark_web_icons})

# lark_web_backends(<platform lib> <render lib> <program>): what the desktop gets from
# -lglfw -lopenal -lGLESv2 -lstb, the browser gets from emscripten's own libraries.
function(lark_web_backends platform render program)
  target_sources(${render} PRIVATE "${LARK_WEB_DIR}/stb_impl.c")
  # The hot loops: the shot and the potting window's trials (given after -Os, so they win).
  target_compile_options(lark_simulation PRIVATE -O2)
  target_compile_options(lark_training PRIVATE -O2)
  # The save document's reader catches what the JSON library might throw; only there
  # are exceptions compiled in (elsewhere they would slow every call in the frame loop).
  get_target_property(platform_sources ${platform} SOURCES)
  foreach(src ${platform_sources})
    if(src MATCHES "/platform/save_store\\.cpp$")
      set_source_files_properties("${src}" PROPERTIES COMPILE_OPTIONS "-fexceptions")
    endif()
  endforeach()
  set(link
      # WebGL 2 is GLES 3.0: the renderer's #version 300 es shaders run as they are.
      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
      # The desktop window's code is linked in (BuildWindowedGame shares its file) but
      # never opened in the page.
      -sUSE_GLFW=3
      -lopenal
      -sALLOW_MEMORY_GROWTH=1
      # The small allocator: steady play allocates almost nothing, and it is a third the size.
      -sMALLOC=emmalloc
      -sDISABLE_EXCEPTION_CATCHING=0
      -sENVIRONMENT=web
      -sEXIT_RUNTIME=0
      # _malloc for the page's storage calls; ccall and UTF8ToString for tests reading lark_probe().
      -sEXPORTED_FUNCTIONS=_main,_malloc,_free
      -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
      # src/app/web_main.cpp opens the font at this path inside the page.
      "SHELL:--embed-file ${LARK_WEB_FONT}@/larkspire/font.ttf")
  target_link_options(${program} PRIVATE ${link})
  # The page's files too: they are copied after the link (below), so an edit of one alone
  # must relink, or the folder would keep the old page.
  set(page_files "${LARK_WEB_DIR}/index.html" "${LARK_WEB_DIR}/manifest.webmanifest" "${LARK_WEB_DIR}/sw.js"
                 "${LARK_WEB_DIR}/stamp-sw.cmake")
  set_target_properties(${program} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${LARK_WEB_FONT};${page_files}")
  add_dependencies(${program} lark_web_font lark_web_icons)
  # The page, its manifest and the service worker beside the program. The worker is
  # stamped last, from the files as they now are.
  add_custom_command(
    TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${LARK_WEB_DIR}/index.html" "${CMAKE_BINARY_DIR}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${LARK_WEB_DIR}/manifest.webmanifest"
            "${CMAKE_BINARY_DIR}/manifest.webmanifest"
    COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${LARK_WEB_DIR}/sw.js -P
            "${LARK_WEB_DIR}/stamp-sw.cmake"
    VERBATIM)
endfunction()
