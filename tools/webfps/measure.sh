#!/usr/bin/env bash
# The browser's frame rate at a phone viewport, for one web build or two in turn (say
# the landed one and a new one): each folder is served on 127.0.0.1 and measured by
# phone_fps.mjs in headless chromium. Prints one line a build; asserts nothing.
#
#   bash tools/webfps/measure.sh build-web [/tmp/landed/build-web]
#
# A folder without index.html is built first (scripts/build-web.sh of this checkout).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
[[ $# -ge 1 ]] || { echo "measure: name one or two web build folders" >&2; exit 2; }
first="$(cd "$1" 2>/dev/null && pwd || echo "$1")"
[[ -f "$first/index.html" ]] || bash "$here/scripts/build-web.sh" "$first"
modules="$first/node"
if [[ ! -d "$modules/node_modules/playwright-core" ]]; then
  mkdir -p "$modules"
  cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
for web in "$@"; do
  [[ -f "$web/index.html" ]] || { echo "measure: $web has no index.html (build it first)" >&2; exit 1; }
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  python3 -m http.server -d "$web" -b 127.0.0.1 "$port" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$port/index.html" >/dev/null 2>&1 && break
    sleep 0.1
  done
  LARK_NODE_MODULES="$modules/node_modules" node "$here/tools/webfps/phone_fps.mjs" \
    "http://127.0.0.1:$port/index.html" "$web" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  [[ ${status:-0} -eq 0 ]] || exit "$status"
done
