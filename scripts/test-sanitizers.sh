#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC) in build-det-asan, and run under a virtual display like scripts/test.sh.
# Any error stops the test that hit it and fails the run: out-of-bounds access,
# use after free, leaks (when LeakSanitizer works on this machine), and every kind
# of undefined behaviour UBSan checks.
#
#   bash scripts/test-sanitizers.sh           (LARK_JOBS=8 for more parallel jobs)
#   bash scripts/test-sanitizers.sh -R Save   (extra arguments go to ctest)
#   LARK_ASAN_EXTRA=alloc_dealloc_mismatch=0 bash scripts/test-sanitizers.sh
#                                             (while one known finding is being fixed)
#   LARK_COST_DATA=build/Testing/Temporary/CTestCostData.txt bash scripts/test-sanitizers.sh
#                     (the test timings of another build, where this one has none yet, so
#                     the slowest tests start first; scripts/test.sh passes the everyday one)
#
# Mesa: the render tests' GLES context loads libglapi and the software driver, which
# are unloaded again at exit, before the leak check; blocks that only those libraries
# still pointed to then look leaked, from an "<unknown module>" that no suppression
# can name. So the test run preloads both, which keeps them mapped to the end.
# scripts/lsan.supp names only Mesa and driver libraries, for any real leak in them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir="$root/build-det-asan"
jobs=${LARK_JOBS:-4}

sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DLARK_BUILD_TESTS=ON -DLARK_BUILD_BENCH=OFF -DLARK_BUILD_TOOLS=OFF -DLARK_DEBUG_INFO=-g1 -DLARK_TEST_PCH=ON -DLARK_TEST_OPTIMIZE=-O1

# LeakSanitizer cannot run under some debuggers and sandboxes (it needs ptrace): check
# once with a program that leaks, and say so plainly rather than pass silently.
leaks=1
probe=$(mktemp -d)
printf '#include <cstdlib>\nint main() { void* volatile p = std::malloc(7); p = nullptr; return 0; }\n' >"$probe/leak.cpp"
if g++ -fsanitize=address -g "$probe/leak.cpp" -o "$probe/leak" 2>/dev/null; then
  # It exits non-zero when it finds the leak, so read its output, not its status.
  report=$(ASAN_OPTIONS=detect_leaks=1 "$probe/leak" 2>&1 || true)
  if [[ "$report" == *"detected memory leaks"* ]]; then
    echo "LeakSanitizer works here: leaks fail the run"
  else
    leaks=0
    echo "WARNING: LeakSanitizer does not work on this machine; leaks are NOT checked in this run"
  fi
fi
rm -rf "$probe"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=$leaks:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1${LARK_ASAN_EXTRA:+:$LARK_ASAN_EXTRA}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

# The build runs the test binary to list its cases, so the options apply here too.
# Only the programs ctest starts (lark_tested), at -g1 (above): the reports still give
# file:line, and the build takes a sixth less time a file and none for the tools. The
# test files build at -O1 (40 % less of their compile; the code under test stays at -O2).
cmake --build "$dir" -j"$jobs" --target lark_tested

# Mesa's libraries to keep loaded (see the top); ASan need not come first then.
multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
keep=()
for lib in "$(ldconfig -p | awk '/libglapi\.so\.0 / {print $NF; exit}')" "/usr/lib/$multiarch/dri/swrast_dri.so"; do
  if [[ -n "$lib" && -f "$lib" ]]; then keep+=("$lib"); fi
done
if [[ ${#keep[@]} -gt 0 ]]; then
  preload=(env "LD_PRELOAD=${keep[*]}" "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0")
else
  preload=(env)
fi

# The same tests are the slow ones here: start them first, from the other build's
# timings, until this folder has timings of its own.
costs="$dir/Testing/Temporary/CTestCostData.txt"
if [[ -n "${LARK_COST_DATA:-}" && -f "$LARK_COST_DATA" && ! -f "$costs" ]]; then
  mkdir -p "$(dirname "$costs")"
  cp "$LARK_COST_DATA" "$costs"
fi

# One test more than jobs, as scripts/test.sh does: the kill tests and the windowed games
# wait on their children part of the time.
status=0
if command -v xvfb-run >/dev/null 2>&1; then
  # Inside xvfb-run, so the X server itself runs without the preload.
  xvfb-run -a -s "-screen 0 1280x720x24" "${preload[@]}" ctest --test-dir "$dir" --output-on-failure -j"$((jobs + 1))" "$@" || status=$?
else
  echo "WARNING: no xvfb-run; the render tests skip without a display"
  "${preload[@]}" ctest --test-dir "$dir" --output-on-failure -j"$((jobs + 1))" "$@" || status=$?
fi
if [[ $status -ne 0 ]]; then
  echo "sanitizers: failures above (search the output for 'ERROR: AddressSanitizer', 'runtime error', 'LeakSanitizer')"
  exit "$status"
fi
echo "sanitizers: the whole suite ran clean under ASan and UBSan$([[ $leaks == 1 ]] && echo " with leak checks")"
