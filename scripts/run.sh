#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Extra arguments go to the
# game, e.g. `bash scripts/run.sh --seed 7` or `bash scripts/run.sh --headless --autoplay`.
# The package check is one dpkg-query, so a second launch starts in seconds; only a
# machine that lacks a package runs scripts/install-deps.sh (apt-get update and all).
set -euo pipefail
cd "$(dirname "$0")/.."
# The packages install-deps.sh installs, read from its own list.
mapfile -t packages < <(sed -n '/^packages=(/,/^)/p' scripts/install-deps.sh | sed '1d;$d;s/#.*//' | tr ' ' '\n' | sed '/^$/d')
missing=0
if [ "${#packages[@]}" -eq 0 ]; then
  missing=1
elif ! command -v dpkg-query >/dev/null 2>&1; then
  missing=1
else
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | grep -c ' install ok installed$' || true)
  [ "$installed" -eq "${#packages[@]}" ] || missing=1
fi
if [ "$missing" -ne 0 ]; then
  bash scripts/install-deps.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target larkspire
exec ./build/larkspire "$@"
