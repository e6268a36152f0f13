#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
#   sudo bash scripts/test.sh        (as root on a fresh Debian 12)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
