# The browser build's settings, included by the top CMakeLists.txt under emscripten only
# (scripts/build-web.sh configures it). The sources are the desktop game's; what differs:
#   - libc++ 13 lacks std::bit_cast and floating-point to_chars/from_chars, so every C++
#     source gets web/compat/std_compat.h force-included;
#   - the header-only libraries (nlohmann/json, stb) come from the system's /usr/include
#     through a folder of links, so emscripten's sysroot is not mixed with glibc's headers;
#   - stb's implementations are compiled here (web/stb_impl.c) instead of -lstb;
#   - the program is larkspire.js + larkspire.wasm, loaded by web/index.html.

set(LARK_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Asserts stay, as in every build; debug info would make the download tens of megabytes.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2")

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

set(LARK_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(NOT EXISTS "${LARK_WEB_FONT}")
  message(FATAL_ERROR "${LARK_WEB_FONT} is missing: apt-get install fonts-dejavu-core")
endif()

# lark_web_backends(<platform lib> <render lib> <program>): what the desktop gets from
# -lglfw -lopenal -lGLESv2 -lstb, the browser gets from emscripten's own libraries.
function(lark_web_backends platform render program)
  target_sources(${render} PRIVATE "${LARK_WEB_DIR}/stb_impl.c")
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
      -sDISABLE_EXCEPTION_CATCHING=0
      -sENVIRONMENT=web
      -sEXIT_RUNTIME=0
      # _malloc for the page's storage calls; ccall and UTF8ToString for tests reading lark_probe().
      -sEXPORTED_FUNCTIONS=_main,_malloc,_free
      -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
      # The renderer opens the font at its desktop path; the same path inside the page.
      "SHELL:--embed-file ${LARK_WEB_FONT}@${LARK_WEB_FONT}")
  target_link_options(${program} PRIVATE ${link})
  set_target_properties(${program} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${LARK_WEB_FONT}")
  # The page and its script beside the program.
  add_custom_command(
    TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${LARK_WEB_DIR}/index.html" "${CMAKE_BINARY_DIR}/index.html"
    VERBATIM)
endfunction()
