#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#   1. the whole suite (unit, render, end-to-end under a virtual display, the kill test);
#   2. the save loader fuzzed for 30 s (clang, libFuzzer, ASan, UBSan);
#   3. the browser build: wasm shot hashes against the native build's, a game by touch
#      in headless chromium, saves across a reload;
#   4. the golden shot hashes in five builds, and the flags that would break them refused;
#   5. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
#   sudo bash scripts/test.sh        (as root on a fresh Debian 12)
# It uses every core nproc reports (taskset -c 0,1 bash scripts/test.sh runs it on two)
# and ends with a table of each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
started=$SECONDS

# Times one stage: its title, its command, and the seconds it took, kept for the table.
stage_names=() stage_seconds=()
stage() { # <title> <command...>
  local title=$1 start=$SECONDS
  shift
  echo "== $title"
  "$@"
  stage_names+=("$title")
  stage_seconds+=($((SECONDS - start)))
  echo "== $title: $((SECONDS - start)) s"
}

# The everyday build, with GCC named so that the determinism stage can take its gcc
# column from this folder instead of building the same objects again.
everyday_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
  cmake --build build -j"$jobs"
}

# The render and end-to-end tests need a display for their GLES context: give them a
# virtual one when xvfb is installed (they skip, saying why, without one). No sound
# device is needed either.
export ALSOFT_DRIVERS=null
whole_suite() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir build --output-on-failure -j"$jobs"
  else
    ctest --test-dir build --output-on-failure -j"$jobs"
  fi
}

stage "the everyday build" everyday_build
stage "the whole suite" whole_suite
stage "fuzzing the save loader" env LARK_FUZZ_JOBS="$jobs" sh tools/fuzz/run.sh 30
# The browser build first: the determinism stage runs its wasm hashes.
stage "the browser build" env JOBS="$jobs" bash scripts/build-web.sh
stage "determinism across builds (gcc, clang, -march=x86-64-v3, -O0, wasm)" \
  env LARK_JOBS="$jobs" LARK_DET_GCC_BUILD=build bash scripts/check-determinism.sh

# The browser's tests play in chromium in real time and leave most of the cores idle,
# so they run beside the sanitizer stage, their output kept until both are done. They
# share nothing with it: their own folder (build-web), no X display, a free port.
# In a session of their own (setsid), so that a failure here stops chromium too.
web_log=$(mktemp "${TMPDIR:-/tmp}/larkspire-test-web-XXXXXX.log")
web_start=$(date +%s)
JOBS="$jobs" setsid bash scripts/test-web.sh >"$web_log" 2>&1 &
web_pid=$!
trap 'if kill -- "-$web_pid" 2>/dev/null; then echo "the browser tests were stopped; their output: $web_log"; fi' EXIT
echo "== the browser tests: started beside the next stage (output below when they end)"

# The everyday run's timings order the sanitizer run's tests, slowest first.
stage "the whole suite under AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer" \
  env LARK_JOBS="$jobs" LARK_COST_DATA=build/Testing/Temporary/CTestCostData.txt bash scripts/test-sanitizers.sh

web_status=0
wait "$web_pid" || web_status=$?
trap - EXIT
echo "== the browser tests (scripts/test-web.sh)"
cat "$web_log"
if [[ $web_status -ne 0 ]]; then
  echo "the browser tests failed (exit $web_status); their output is above and in $web_log"
  exit "$web_status"
fi
# Their time: until their last line of output.
stage_names+=("the browser tests (beside the sanitizer stage)")
stage_seconds+=($(($(stat -c %Y "$web_log") - web_start)))
rm -f "$web_log"

echo
echo "Every stage passed on $jobs cores:"
for i in "${!stage_names[@]}"; do
  printf '  %6d s  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"
done
total=$((SECONDS - started))
printf '  %6d s  in all (%d min), after installing the dependencies\n' "$total" $(((total + 59) / 60))
