#!/usr/bin/env bash
# End-to-end with no display: the real larkspire binary headless.
#   1. the first start (first_start.txt) on an empty save folder, then again: the
#      tutorial was marked seen at quit;
#   2. an auto-played cheat game with no aim error: every shot Good and potted, the
#      result panel's figures printed, the finished game saved;
#      its shots exported as CSV (--export-shots);
#   3. exit codes a script can trust: each refused or failed run exits with its code
#      and says why on stderr (a script's failure names its line).
#   bash headless.sh LARKSPIRE SCRIPT_DIR OUT_DIR
set -uo pipefail
lark=$1 scripts=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
cd "$out"
unset DISPLAY WAYLAND_DISPLAY # the point: nothing here needs one
fail() {
  echo "FAIL: $*"
  exit 1
}

# 1. The first start, twice.
"$lark" --headless --save-dir save --script "$scripts/first_start.txt" >first.log 2>first.err ||
  fail "the first start exited with $?: $(cat first.err)"
grep -q '"Tutorial"' save/save.json || fail "the first start did not mark the tutorial seen"
printf 'wait 0.5\nexpect hidden HUD/Tutorial\nexpect showing Start\n' >second.txt
"$lark" --headless --save-dir save --script second.txt >second.log 2>second.err ||
  fail "the second start showed the tutorial again: $(cat second.err)"

# 2. An auto-played game.
"$lark" --headless --autoplay --mode cheat --aim-error 0 --target Color --seed 11 --save-dir save >auto.log 2>auto.err ||
  fail "autoplay exited with $?: $(cat auto.err)"
shots=$(grep -c '^ball [0-9]*/20: .*; Good, potted$' auto.log || true)
[ "$shots" -eq 20 ] || fail "autoplay: $shots of 20 shots Good and potted; $(grep '^ball ' auto.log | grep -v 'Good, potted')"
grep -q '^result: 20 Color: good 100% (Good 20, Ok 0, Miss 0 of 20)' auto.log || fail "no result line: $(grep result auto.log)"
grep -q '"FinishedAGame"' save/save.json || fail "the finished game is not in save/save.json"
# Its 20 shots are in the log: the export writes a header and a row per shot.
"$lark" --export-shots shots.csv --save-dir save >export.log 2>export.err || fail "export exited with $?: $(cat export.err)"
grep -q '^20 shots written to shots.csv$' export.log || fail "export said '$(cat export.log)'"
[ "$(wc -l <shots.csv)" -eq 21 ] || fail "shots.csv has $(wc -l <shots.csv) lines, not a header and 20 rows"
head -1 shots.csv | grep -q ',grade,potted,' || fail "shots.csv's header: $(head -1 shots.csv)"
[ "$(grep -c ',Good,1,' shots.csv)" -eq 20 ] || fail "shots.csv: not every shot Good and potted"
# The Progress figures in words: 20 shots at no aim error, a spread of 0.
printf 'wait 0.2\nprint progress\nprint pots\n' >progress.txt
"$lark" --headless --save-dir save --script progress.txt >progress.log 2>progress.err || fail "print progress: $(cat progress.err)"
grep -q '^progress Aim spread, all: 0.00° (20 shots)$' progress.log || fail "print progress said: $(grep ^progress progress.log)"
grep -q '^pots expected pots 20.0, potted 20$' progress.log || fail "print pots said: $(grep ^pots progress.log)"

# 3. Exit codes: arguments, then the command line that gives it, then what stderr says.
mkfifo fifo.txt
mkdir folder.txt
head -c 1100000 /dev/zero | tr '\0' '#' >big.txt
printf '\xef\xbb\xbfwait 0.1\nquit\n' >bom.txt
printf 'wait 0.5\nexpect showing ResultPanel\n' >fails.txt
printf 'wait 0.1\nscreenshot /dev/full\n' >full.txt
check() {
  local want=$1 pattern=$2
  shift 2
  timeout 60 "$lark" "$@" >run.log 2>run.err
  local got=$?
  [ "$got" -eq "$want" ] || fail "larkspire $* exited with $got, not $want: $(cat run.err)"
  [ -z "$pattern" ] || grep -q -- "$pattern" run.err || fail "larkspire $* said '$(cat run.err)', not '$pattern'"
}
check 0 '' --headless --save-dir save --script bom.txt
ln -s shots.csv link.csv
check 1 "cannot write 'link.csv': it is a symbolic link" --export-shots link.csv --save-dir save
check 1 "cannot write 'fifo.txt': it is not a regular file" --export-shots fifo.txt --save-dir save
check 1 "no saved state in 'nosave'" --export-shots x.csv --save-dir nosave
check 2 -- '--export-shots needs a file' --export-shots
check 2 'script fifo.txt: is not a regular file' --headless --save-dir save --script fifo.txt
check 2 'script folder.txt: is a folder' --headless --save-dir save --script folder.txt
check 2 'script big.txt: is over 1 MiB' --headless --save-dir save --script big.txt
check 2 'script /dev/zero: is not a regular file' --headless --save-dir save --script /dev/zero
check 2 -- '--size needs WIDTHxHEIGHT' --headless --size 4294967360x4294967360
check 2 'the rating mode plays 20 balls' --headless --autoplay --mode rating --balls 50
check 3 'script fails.txt line 2: expected ResultPanel showing; it is hidden' --headless --save-dir save --script fails.txt
check 1 'could not write /dev/full: No space left on device' --headless --save-dir save --frames 2 --screenshot /dev/full
if "$lark" --headless --save-dir save --frames 2 --screenshot probe.png >/dev/null 2>&1; then
  check 3 'script full.txt line 2: screenshot /dev/full: could not write /dev/full' --headless --save-dir save --script full.txt
else
  echo "skipped the script's /dev/full screenshot: no offscreen GLES context here"
fi
# Without EGL (no vendor library), a drawing command says so, naming its line.
printf 'wait 0.1\nexpect showing Start\nscreenshot x.png\n' >draws.txt
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json "$lark" --headless --save-dir save --script draws.txt >run.log 2>run.err
got=$?
[ "$got" -eq 1 ] || fail "a drawing script without EGL exited with $got, not 1: $(cat run.err)"
grep -q 'script draws.txt line 3: screenshot reads the drawn frame; headless, that needs an offscreen GLES context' run.err ||
  fail "a drawing script without EGL said '$(cat run.err)'"
[ ! -e x.png ] || fail "a screenshot was written with no GL context"
echo "headless: first start, autoplay and exit codes as they should be"
