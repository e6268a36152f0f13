#!/usr/bin/env bash
# Tests the browser version: builds it (scripts/build-web.sh), runs the golden-hash
# scenarios in wasm under node and requires the native build's output, then serves the
# page on 127.0.0.1 and plays it by touch in Debian's headless chromium (tests/web/):
# play.test.mjs plays the game, progress.test.mjs the Progress screen, its download and the
# Daily best, app.test.mjs the installed app (offline, update, a lost
# WebGL context, the loading bar). First it measures the download: larkspire.wasm and
# larkspire.js gzipped must stay within 400 KB together.
# Screenshots are left in build-web/artefacts/.
# Usage: bash scripts/test-web.sh      (needs: emscripten chromium nodejs npm python3)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
web="${WEB_BUILD:-$here/build-web}"
native="${NATIVE_BUILD:-$here/build}"

bash "$here/scripts/build-web.sh" "$web"

# 0. The download a phone makes on the first visit, as a server compresses it.
gz() { gzip -9 -c "$1" | wc -c; }
wasm_gz=$(gz "$web/larkspire.wasm")
js_gz=$(gz "$web/larkspire.js")
total=$((wasm_gz + js_gz))
limit=$((400 * 1024))
printf 'test-web: download %d KB gzipped (larkspire.wasm %d KB + larkspire.js %d KB; raw %d KB + %d KB), limit %d KB\n' \
  $((total / 1024)) $((wasm_gz / 1024)) $((js_gz / 1024)) $(($(wc -c < "$web/larkspire.wasm") / 1024)) \
  $(($(wc -c < "$web/larkspire.js") / 1024)) $((limit / 1024))
if [ "$total" -gt "$limit" ]; then
  echo "test-web: the download grew past $((limit / 1024)) KB gzipped; see what the wasm embeds (web/Web.cmake)" >&2
  exit 1
fi

# 1. The same shots, bit for bit: the wasm hashes against the native build's.
# Always brought up to date: a native program left from older sources would compare
# the shots of older sources with the new wasm.
[ -f "$native/CMakeCache.txt" ] || cmake -S "$here" -B "$native" -G Ninja >/dev/null
cmake --build "$native" -j"${JOBS:-4}" --target larkspire-hashes >/dev/null
"$native/larkspire-hashes" > "$web/hashes-native.txt"
# Node 20 would fetch the .wasm as a URL; read it from the file instead.
node --no-experimental-fetch "$web/larkspire-hashes.js" > "$web/hashes-wasm.txt"
if ! diff -u "$web/hashes-native.txt" "$web/hashes-wasm.txt"; then
  echo "test-web: the wasm build's shot hashes differ from the native build's" >&2
  exit 1
fi
echo "test-web: $(wc -l < "$web/hashes-wasm.txt") shot hashes match the native build's"
# The daily challenge: the same 20 attempts from the same date on every build (a leap
# day, a year's turn, one far ahead).
days="2024-02-29 2026-12-31 2027-01-01 2099-07-15"
"$native/larkspire-hashes" --daily $days > "$web/daily-native.txt"
node --no-experimental-fetch "$web/larkspire-hashes.js" --daily $days > "$web/daily-wasm.txt"
[ "$(wc -l < "$web/daily-native.txt")" -eq 80 ] || { echo "test-web: the native build printed no daily attempts" >&2; exit 1; }
if ! diff -u "$web/daily-native.txt" "$web/daily-wasm.txt"; then
  echo "test-web: the wasm build's daily attempts differ from the native build's" >&2
  exit 1
fi
echo "test-web: the daily attempts of 4 dates match the native build's"

# 2. The page in chromium, driven by playwright-core (pinned in tests/web/package-lock.json).
mkdir -p "$web/node"
cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$web/node/"
(cd "$web/node" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)

port="${LARK_PORT:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')}"
python3 -m http.server -d "$web" -b 127.0.0.1 "$port" >"$web/http.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$port/index.html" >/dev/null 2>&1 && break
  sleep 0.1
done

cd "$here/tests/web"
LARK_URL="http://127.0.0.1:$port/index.html" LARK_ARTEFACTS="$web/artefacts" LARK_WEB_DIR="$web" \
  LARK_NODE_MODULES="$web/node/node_modules" node --test ${LARK_WEB_TESTS:-play.test.mjs progress.test.mjs app.test.mjs}
