# Writes the service worker (web/sw.js with its version and file list filled in) into a
# built page's folder. The version is a digest of every file the worker caches, so any
# change to the page, the program or the icons makes a new cache, and an unchanged
# build keeps the old one.
#   cmake -DDIR=build-web -DTEMPLATE=web/sw.js -P web/stamp-sw.cmake
if(NOT DIR OR NOT TEMPLATE)
  message(FATAL_ERROR "stamp-sw: pass -DDIR=<built page folder> -DTEMPLATE=<web/sw.js>")
endif()
set(files index.html larkspire.js larkspire.wasm manifest.webmanifest icon-192.png icon-512.png)
set(digests "")
set(list "")
foreach(f ${files})
  if(NOT EXISTS "${DIR}/${f}")
    message(FATAL_ERROR "stamp-sw: ${DIR}/${f} is missing; build the page first (scripts/build-web.sh)")
  endif()
  file(SHA256 "${DIR}/${f}" digest)
  string(APPEND digests "${f}=${digest}\n")
  string(APPEND list "\", \"${f}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 LARK_VERSION)
# Goes inside the template's ["@LARK_FILES@"]. "./" too: the folder's address serves the page.
set(LARK_FILES "./${list}")
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
