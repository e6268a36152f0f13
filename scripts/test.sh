#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#   0. the format of every tracked C and C++ source (clang-format 14, a few seconds);
#   1. the whole suite (unit, render, end-to-end under a virtual display, the kill test);
#   2. the save loader fuzzed for 30 s (clang, libFuzzer, ASan, UBSan);
#   3. the browser build: wasm shot hashes against the native build's, a game by touch
#      in headless chromium, saves across a reload;
#   4. the golden shot hashes in five builds, and the flags that would break them refused;
#   5. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
#   sudo bash scripts/test.sh        (as root on a fresh Debian 12)
# It uses every core nproc reports (taskset -c 0,1 bash scripts/test.sh runs it on two)
# and ends with a table of each stage's time and result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
started=$SECONDS

# Runs and times one stage: its title, its command. A failed stage does not stop the
# stages after it (each shows its own faults in one run); the table at the end names
# it and the run exits 1.
stage_names=() stage_seconds=() stage_results=()
failed=0
stage() { # <title> <command...>
  local title=$1 start=$SECONDS status=0
  shift
  echo "== $title"
  "$@" || status=$?
  stage_names+=("$title")
  stage_seconds+=($((SECONDS - start)))
  if [[ $status -eq 0 ]]; then
    stage_results+=(passed)
  else
    stage_results+=("FAILED (exit $status)")
    failed=$((failed + 1))
  fi
  echo "== $title: ${stage_results[-1]} in $((SECONDS - start)) s"
}

# The everyday build, with GCC named so that the determinism stage can take its gcc
# column from this folder instead of building the same objects again. Three cuts for a
# small machine, none of which changes an instruction of the game's own code: line tables
# only (-g1: a failure's backtrace still names file and line; full -g costs a third of
# each test file's compile), the test files' common headers precompiled once, and the
# test files alone at -O1 (a third less of their compile; the libraries under test keep -O2).
everyday_build() {
  # (&&: inside a stage, set -e does not stop a function.)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DLARK_DEBUG_INFO=-g1 -DLARK_TEST_PCH=ON -DLARK_TEST_OPTIMIZE=-O1 &&
    cmake --build build -j"$jobs"
}

# The render and end-to-end tests need a display for their GLES context: give them a
# virtual one when xvfb is installed (they skip, saying why, without one). No sound
# device is needed either.
export ALSOFT_DRIVERS=null
# One test more than cores: the kill tests and the games in a window wait on their
# children and the X server part of the time, which leaves a core idle on a small machine.
ctest_jobs=$((jobs + 1))
whole_suite() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir build --output-on-failure -j"$ctest_jobs"
  else
    ctest --test-dir build --output-on-failure -j"$ctest_jobs"
  fi
}

# Cheap and independent of the build: a misformatted file is named with its fix, and
# the stages after it still run.
stage "the format of the sources (clang-format-14)" bash scripts/check-format.sh
stage "the everyday build" everyday_build
# Without it nothing below has anything to test.
[[ ${stage_results[-1]} == passed ]] || exit 1
stage "the whole suite" whole_suite
stage "fuzzing the save loader" env LARK_FUZZ_JOBS="$jobs" sh tools/fuzz/run.sh 30
stage "the browser build" env JOBS="$jobs" bash scripts/test-web.sh
stage "determinism across builds (gcc, clang, -march=x86-64-v3, -O0, wasm)" \
  env LARK_JOBS="$jobs" LARK_DET_GCC_BUILD=build bash scripts/check-determinism.sh
# The everyday run's timings order the sanitizer run's tests, slowest first.
stage "the whole suite under AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer" \
  env LARK_JOBS="$jobs" LARK_COST_DATA=build/Testing/Temporary/CTestCostData.txt bash scripts/test-sanitizers.sh

echo
echo "The stages on $jobs cores:"
for i in "${!stage_names[@]}"; do
  printf '  %6d s  %-7s %s\n' "${stage_seconds[$i]}" "${stage_results[$i]%% *}" "${stage_names[$i]}"
done
total=$((SECONDS - started))
printf '  %6d s  in all (%d min), after installing the dependencies\n' "$total" $(((total + 59) / 60))
if [[ $failed -gt 0 ]]; then
  echo "test: $failed stage(s) FAILED; their output is above"
  exit 1
fi
echo "test: every stage passed"
