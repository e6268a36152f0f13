#!/usr/bin/env bash
# Installs the dependencies, builds the game and runs it. Extra arguments go to the
# game, e.g. `bash scripts/run.sh --seed 7`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target larkspire
exec ./build/larkspire "$@"
