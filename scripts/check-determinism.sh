#!/usr/bin/env bash
# Shots must replay bit for bit on every build. This builds larkspire-shot-hashes (the
# simulation, the engine and the table's layout: a third of the game) with several
# compilers and flags, runs each, and compares every named shot's path hash with the
# golden table and with the native GCC build:
#   gcc      the everyday build (RelWithDebInfo)
#   clang    clang++-14 (or clang++)
#   gcc-v3   -march=x86-64-v3, where FMA instructions exist: a missed
#            -ffp-contract=off would fuse multiply-adds and move the paths
#   gcc-O0   Debug: no optimisation, asserts on
#   wasm     build-web/larkspire-hashes.js under node, when the web build made it
# It also checks that configuring with -ffast-math, -Ofast or contraction fails, and
# that engine/fp_env.h stops a compile with -ffast-math or -ffinite-math-only.
#
#   bash scripts/check-determinism.sh        (LARK_JOBS=8 for more parallel jobs)
#   LARK_DET_GCC_BUILD=build bash scripts/check-determinism.sh
#                     (the gcc column from an everyday GCC RelWithDebInfo build already
#                     made, as scripts/test.sh does; any other build gets its own folder)
# Prints a table; exits 1 on any difference or failed step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${LARK_JOBS:-4}
logs=$(mktemp -d)
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- 1. The configure check rejects the flags that break determinism -------------------
echo "== Configure refuses non-deterministic float flags"
reject_case() { # <cache variable> <value> [<build type>]
  local var=$1 value=$2 type=${3:-RelWithDebInfo} dir
  dir=$(mktemp -d)
  if cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "-D$var=$value" \
    -DLARK_BUILD_TESTS=OFF -DLARK_BUILD_BENCH=OFF -DLARK_BUILD_TOOLS=OFF >"$dir.log" 2>&1; then
    fail "configure accepted $var=$value"
  elif grep -q "breaks shot determinism" "$dir.log"; then
    echo "  refused  $var=$value"
  else
    # Failing for another reason proves nothing about the check.
    fail "configure with $var=$value failed, but not on the float check (see $dir.log)"
  fi
  rm -rf "$dir"
}
reject_case CMAKE_CXX_FLAGS -ffast-math
reject_case CMAKE_CXX_FLAGS -Ofast
reject_case CMAKE_CXX_FLAGS -ffp-contract=fast
reject_case CMAKE_CXX_FLAGS -funsafe-math-optimizations
reject_case CMAKE_C_FLAGS -ffast-math
reject_case CMAKE_CXX_FLAGS_RELEASE "-Ofast" Release

# ---- 2. The compile-time guard in engine/fp_env.h -----------------------------------------
# A per-target option would get past the configure check; the header's #error does not.
echo "== engine/fp_env.h refuses a fast-math compile"
guard_case() { # <flag> <text the #error must show>
  local flag=$1 text=$2
  if c++ -std=c++20 -fsyntax-only "$flag" -I "$root/src" "$root/src/engine/fp_env.cpp" >"$logs/guard.log" 2>&1; then
    fail "fp_env.cpp compiled with $flag"
  elif grep -q -- "$text" "$logs/guard.log"; then
    echo "  refused  $flag"
  else
    fail "fp_env.cpp with $flag failed, but not on its #error (see $logs/guard.log)"
  fi
}
guard_case -ffast-math "Built with -ffast-math"
guard_case -Ofast "Built with -ffast-math"
guard_case -ffinite-math-only "Built with -ffinite-math-only"
if ! c++ -std=c++20 -fsyntax-only -I "$root/src" "$root/src/engine/fp_env.cpp" >"$logs/guard.log" 2>&1; then
  fail "fp_env.cpp does not compile with the everyday flags (see $logs/guard.log)"
fi

# ---- 3. Build and run larkspire-shot-hashes in each build ----------------------------------
cpu_has_x86_64_v3() {
  [[ "$(uname -m)" == x86_64 ]] || return 1
  # The dynamic loader knows best which micro-architecture levels this CPU runs.
  if /lib64/ld-linux-x86-64.so.2 --help 2>/dev/null | grep -q 'x86-64-v3 (supported'; then return 0; fi
  local flags f
  flags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
  for f in avx avx2 bmi1 bmi2 f16c fma movbe xsave abm; do
    [[ "$flags" == *" $f "* ]] || return 1
  done
}

clang_cxx=$(command -v clang++-14 || command -v clang++ || true)
clang_cc=$(command -v clang-14 || command -v clang || true)

builds=()              # column order
gcc_dir=$root/build-det-gcc # the native GCC build: the golden table's printer
declare -A status      # build -> ok | failed | skipped: why
declare -A hash        # build|shot -> hash

# Reads "0x<hash>  <shot>" lines from a run's output into hash[].
read_hashes() { # <build> <file>
  local b=$1 line
  while IFS= read -r line; do
    [[ "$line" =~ ^(0x[0-9a-f]{16})\ \ (.+)$ ]] && hash["$b|${BASH_REMATCH[2]}"]=${BASH_REMATCH[1]}
  done <"$2"
}

# The value of one variable in a build folder's CMakeCache.txt (empty when unset).
cache_value() { # <build folder> <variable>
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null | head -n 1
}

# Whether a build folder holds exactly the everyday build the gcc column stands for:
# GCC, RelWithDebInfo, no extra compile or link flags. The test, bench and tools
# options add targets only, so they do not matter here.
is_everyday_gcc_build() { # <build folder>
  local dir=$1 id
  [[ -f "$dir/CMakeCache.txt" ]] || return 1
  # The compiler cmake found, as the g++ on PATH (which the own folder would use).
  id=$(cat "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null |
    sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' | tr '\n' ' ')
  [[ "$id" == "GNU $(g++ -dumpfullversion 2>/dev/null) " ]] || return 1
  [[ "$(cache_value "$dir" CMAKE_BUILD_TYPE)" == RelWithDebInfo ]] || return 1
  local var
  for var in CMAKE_CXX_FLAGS CMAKE_C_FLAGS CMAKE_EXE_LINKER_FLAGS; do
    [[ -z "$(cache_value "$dir" "$var" | tr -d '[:space:]')" ]] || return 1
  done
}

# Configures, builds larkspire-shot-hashes and runs it. Extra arguments go to cmake.
# run=no builds only (for a CPU that cannot run the binary). The gcc build is taken
# from LARK_DET_GCC_BUILD when that folder is the same build (configured as it is).
build_and_run() { # <name> <run: yes|no> <cmake args...>
  local name=$1 run=$2 dir="$root/build-det-$1" configure=yes
  shift 2
  builds+=("$name")
  if [[ "$name" == gcc && -n "${LARK_DET_GCC_BUILD:-}" ]]; then
    if is_everyday_gcc_build "$LARK_DET_GCC_BUILD"; then
      dir=$(cd "$LARK_DET_GCC_BUILD" && pwd)
      configure=no
    else
      echo "  $LARK_DET_GCC_BUILD is not an everyday GCC RelWithDebInfo build: building build-det-gcc"
    fi
  fi
  [[ "$name" != gcc ]] || gcc_dir=$dir
  echo "== $name: ${dir#"$root/"}"
  # -g0: these builds only print hashes; debug info never changes the machine code
  # (GCC and clang promise it), and leaving it out saves a sixth of each compile.
  if [[ $configure == yes ]] && ! cmake -S "$root" -B "$dir" -G Ninja -DLARK_BUILD_TESTS=OFF -DLARK_BUILD_BENCH=OFF -DLARK_BUILD_TOOLS=OFF -DLARK_DEBUG_INFO=-g0 "$@" \
    >"$logs/$name.cfg" 2>&1; then
    status[$name]="failed: configure (see $logs/$name.cfg)"
    fail "$name: ${status[$name]}"
    return
  fi
  if ! cmake --build "$dir" -j"$jobs" --target larkspire-shot-hashes >"$logs/$name.build" 2>&1; then
    status[$name]="failed: build (see $logs/$name.build)"
    fail "$name: ${status[$name]}"
    return
  fi
  if [[ "$run" != yes ]]; then
    status[$name]="skipped: $run"
    return
  fi
  run_hashes "$name" "$dir/larkspire-shot-hashes"
}

run_hashes() { # <name> <command...>
  local name=$1
  shift
  if "$@" >"$logs/$name.out" 2>"$logs/$name.err"; then
    status[$name]=ok
  else
    status[$name]="failed: $(head -c 300 "$logs/$name.err" | tr '\n' ';')"
    fail "$name: the hash program: ${status[$name]}"
  fi
  read_hashes "$name" "$logs/$name.out"
}

build_and_run gcc yes -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
"$gcc_dir/larkspire-shot-hashes" --golden >"$logs/golden.out" 2>/dev/null || true
if [[ -n "$clang_cxx" ]]; then
  build_and_run clang yes -DCMAKE_C_COMPILER="$clang_cc" -DCMAKE_CXX_COMPILER="$clang_cxx"
else
  builds+=(clang)
  status[clang]="failed: no clang++ found (apt-get install clang-14)"
  fail "clang: ${status[clang]}"
fi
if [[ "$(uname -m)" != x86_64 ]]; then
  builds+=(gcc-v3)
  status[gcc-v3]="skipped: not an x86-64 machine"
elif cpu_has_x86_64_v3; then
  build_and_run gcc-v3 yes -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_C_FLAGS=-march=x86-64-v3 -DCMAKE_CXX_FLAGS=-march=x86-64-v3
else
  build_and_run gcc-v3 "this CPU lacks x86-64-v3 (AVX2, FMA): built, not run; run it on one that has them" \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_FLAGS=-march=x86-64-v3 -DCMAKE_CXX_FLAGS=-march=x86-64-v3
fi
build_and_run gcc-O0 yes -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug

# ---- WebAssembly: the web build provides build-web/larkspire-hashes.js ----------------------
# (scripts/build-web.sh builds tools/hashes with emscripten; this only runs the result
# under node. Rebuild it after a change, or the comparison is with old sources.)
wasm_js=${LARK_WEB_HASHES:-$root/build-web/larkspire-hashes.js}
builds+=(wasm)
if [[ ! -f "$wasm_js" ]]; then
  status[wasm]="skipped: $wasm_js not built yet (the web build makes it)"
elif ! command -v node >/dev/null 2>&1; then
  status[wasm]="failed: node not found"
  fail "wasm: ${status[wasm]}"
else
  # Node 18+ has fetch(), which the Debian emscripten loader then tries on a file path.
  node_args=()
  if node --no-experimental-fetch -e 0 >/dev/null 2>&1; then node_args=(--no-experimental-fetch); fi
  run_hashes wasm node "${node_args[@]}" "$wasm_js"
  if [[ -n "$(find "$root/src" "$root/tools/hashes" -newer "$wasm_js" -type f -print -quit)" ]]; then
    echo "WARNING: $wasm_js is older than some sources; run scripts/build-web.sh first"
    status[wasm]="${status[wasm]} (older than the sources)"
  fi
fi

# ---- 4. The table -------------------------------------------------------------------------
read_hashes golden "$logs/golden.out"
mapfile -t shots < <(sed -E 's/^0x[0-9a-f]{16}  //' "$logs/golden.out")
if [[ ${#shots[@]} -eq 0 ]]; then
  fail "no golden table: the native build did not run"
fi

echo
echo "Path hashes ('=' same as golden; a hash where it differs; - not run)"
printf '%-42s %-18s' "shot" "golden"
for b in "${builds[@]}"; do printf ' %-8s' "$b"; done
echo
for s in "${shots[@]}"; do
  printf '%-42s %-18s' "$s" "${hash[golden|$s]}"
  for b in "${builds[@]}"; do
    got=${hash[$b|$s]:-}
    if [[ -z "$got" ]]; then
      cell=-
      [[ "${status[$b]}" == skipped* ]] || fail "$b: no hash for \"$s\""
    elif [[ "$got" == "${hash[golden|$s]}" && "$got" == "${hash[gcc|$s]:-}" ]]; then
      cell="="
    else
      cell=$got
      fail "$b: \"$s\" hashes to $got (golden ${hash[golden|$s]}, gcc ${hash[gcc|$s]:-none})"
    fi
    printf ' %-8s' "$cell"
  done
  echo
done
echo
for b in "${builds[@]}"; do printf '  %-8s %s\n' "$b" "${status[$b]}"; done
echo
if [[ $failures -gt 0 ]]; then
  echo "determinism: $failures failure(s); logs in $logs"
  exit 1
fi
echo "determinism: every build that ran gives the golden hashes"
rm -rf "$logs"
