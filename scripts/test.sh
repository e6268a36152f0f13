#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#   1. the whole suite (unit, render, end-to-end under a virtual display, the kill test);
#   2. the save loader fuzzed for 30 s (clang, libFuzzer, ASan, UBSan);
#   3. the browser build: wasm shot hashes against the native build's, a game by touch
#      in headless chromium, saves across a reload;
#   4. the golden shot hashes in five builds, and the flags that would break them refused;
#   5. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
#   sudo bash scripts/test.sh        (as root on a fresh Debian 12)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
# The render and end-to-end tests need a display for their GLES context: give them a
# virtual one when xvfb is installed (they skip, saying why, without one). No sound
# device is needed either.
export ALSOFT_DRIVERS=null
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir build --output-on-failure -j"$jobs"
else
  ctest --test-dir build --output-on-failure -j"$jobs"
fi

echo "== fuzzing the save loader"
LARK_FUZZ_JOBS="$jobs" sh tools/fuzz/run.sh 30

echo "== the browser build"
JOBS="$jobs" bash scripts/test-web.sh

echo "== determinism across builds (gcc, clang, -march=x86-64-v3, -O0, wasm)"
bash scripts/check-determinism.sh

echo "== the whole suite under AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer"
bash scripts/test-sanitizers.sh
