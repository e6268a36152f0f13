#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten into build-web/:
#   build-web/index.html, larkspire.js, larkspire.wasm   the game's page (serve the folder)
#   build-web/larkspire-hashes.js (+ .wasm)              the golden-hash check, run under node
# Usage: bash scripts/build-web.sh [build dir]      (needs: apt-get install emscripten)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-web}"

command -v emcmake >/dev/null || { echo "build-web: emcmake not found (apt-get install emscripten)" >&2; exit 1; }
# Debian's emscripten ships its libraries prebuilt in a read-only, frozen cache; use it
# as is. Where there is none (another install), keep a writable cache in the user's home.
if [ -z "${EM_CACHE:-}" ] && [ ! -e /usr/share/emscripten/cache/sysroot_install.stamp ]; then
  export EM_CACHE="$HOME/.emscripten_cache"
  mkdir -p "$EM_CACHE"
fi
# emscripten's own node modules (acorn, for its JS optimiser).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

emcmake cmake -S "$here" -B "$build" -G Ninja \
  -DLARK_BUILD_TESTS=OFF -DLARK_BUILD_BENCH=OFF -DLARK_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target larkspire larkspire-hashes
echo "build-web: $build/index.html (serve with: python3 -m http.server -d $build -b 127.0.0.1 8080)"
