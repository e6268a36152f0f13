#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
#   sudo bash scripts/test.sh        (as root on a fresh Debian 12)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# The render tests need a display for their GLES context: give them a virtual one
# when xvfb is installed (they skip, saying why, without one).
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir build --output-on-failure -j"$(nproc)"
else
  ctest --test-dir build --output-on-failure -j"$(nproc)"
fi
