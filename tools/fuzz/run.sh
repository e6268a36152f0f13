#!/bin/sh
# Fuzzes the save loader: configures a clang build (build-fuzzclang) instrumented for
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, builds save_loader_fuzz
# and runs it over the seed corpus for N seconds. Exits non-zero on any crash.
#
#   tools/fuzz/run.sh            # 30 s
#   tools/fuzz/run.sh 300        # five minutes
#   tools/fuzz/run.sh --corpus   # remake the seed corpus (generator and headless game runs)
#
# New inputs and crashes go to a scratch folder (printed), never into tools/fuzz/corpus:
# add a finding there by hand, minimized (save_loader_fuzz -minimize_crash=1 FILE).
# Needs clang and libFuzzer (Debian 12: clang-14 libclang-rt-14-dev). LARK_FUZZ_BUILD
# and LARK_FUZZ_JOBS override the build folder and the parallel build jobs (4).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${LARK_FUZZ_BUILD:-$root/build-fuzzclang}
jobs=${LARK_FUZZ_JOBS:-4}
corpus=$root/tools/fuzz/corpus
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DLARK_BUILD_TESTS=OFF -DLARK_BUILD_BENCH=OFF -DLARK_BUILD_TOOLS=OFF -DLARK_DEBUG_INFO=-gline-tables-only >/dev/null

if [ "${1:-}" = "--corpus" ]; then
    cmake --build "$build" -j"$jobs" --target save_corpus_gen larkspire
    "$build/tools/fuzz/save_corpus_gen" "$corpus"
    # The game itself: a first run writes save.json, a second one rotates it into the backup.
    dir=$(mktemp -d)
    "$build/larkspire" --headless --frames 300 --seed 1 --save-dir "$dir" >/dev/null 2>&1
    cp "$dir/save.json" "$corpus/headless-first-run.json"
    "$build/larkspire" --headless --frames 300 --seed 2 --save-dir "$dir" >/dev/null 2>&1
    cp "$dir/save.json" "$corpus/headless-second-run.json"
    cp "$dir/save.json.bak" "$corpus/headless-second-run.json.bak"
    rm -rf "$dir"
    ls "$corpus" | wc -l | xargs echo "seed corpus files:"
    exit 0
fi

seconds=${1:-30}
cmake --build "$build" -j"$jobs" --target save_loader_fuzz
fuzzer=$build/tools/fuzz/save_loader_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "run.sh: save_loader_fuzz was not built (see 'save_loader_fuzz skipped' in the cmake output)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/larkspire-fuzz-run-XXXXXX")
mkdir "$work/corpus"
cp "$corpus"/* "$work/corpus/"
log=$work/fuzz.log
echo "fuzzing the save loader for $seconds s in $work"
status=0
# Saves are kilobytes; 64 KiB inputs leave room for long lists without slowing the search.
"$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -dict="$root/tools/fuzz/save.dict" -artifact_prefix="$work/" "$work/corpus" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
crashes=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' \
    -o -maxdepth 1 -name 'oom-*' | wc -l)
echo "save_loader_fuzz: ${runs:-0} executions in $seconds s, $crashes crashes (exit $status)"
if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "findings are in $work" >&2
    exit 1
fi
rm -rf "$work"
