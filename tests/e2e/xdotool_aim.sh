#!/usr/bin/env bash
# End-to-end: xdotool drags the real window's mouse and the aim turns. The game starts
# behind the cue ball (--view aim) with xdotool_aim.txt, which prints the aim and then
# only waits; this script drags right, lets it print, drags back left, lets it print.
#   bash xdotool_aim.sh LARKSPIRE SCRIPT_DIR OUT_DIR
# Exits 77 (skipped) without a display or without xdotool.
set -euo pipefail
lark=$1 scripts=$2 out=$3
rm -rf "$out" # a skipped run leaves no stale artefacts for the checks after it
if [ -z "${DISPLAY:-}" ]; then
  echo "skipped: no DISPLAY for the game's window (run the tests under xvfb-run, as scripts/test.sh does)"
  exit 77
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "skipped: xdotool is not installed"
  exit 77
fi
export ALSOFT_DRIVERS=null
# One sample a pixel, as in full_game.sh: the test reads the aim, not the edges.
export LARK_WINDOW_SAMPLES=0
mkdir -p "$out"
cd "$out"
# A returning player: on a first start the tutorial's first step takes presses only in
# its hole, and this test is about the drag, not the tutorial.
mkdir -p save
printf '{"format": "larkspire-save", "version": 1, "values": {"Tutorial": true}}\n' >save/save.json
"$lark" --size 640x360 --view aim --seed 3 --save-dir save --script "$scripts/xdotool_aim.txt" >aim.log 2>err.log &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT

# Waits until the game has printed N aims (it flushes after each).
wait_aims() {
  for _ in $(seq 1 1200); do
    [ "$(grep -c '^aim ' aim.log || true)" -ge "$1" ] && return 0
    kill -0 "$game" 2>/dev/null || { echo "FAIL: the game ended early"; cat err.log; exit 1; }
    sleep 0.1
  done
  echo "FAIL: the game printed no aim number $1 within 120 s"
  exit 1
}

# A press on bare cloth low in the window, 14 moves sideways, a release: a real drag,
# spread over several frames as a hand's would be.
drag() {
  local from=$1 to=$2 y=$3
  xdotool mousemove --window "$wid" "$from" "$y"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq 1 14); do
    xdotool mousemove --window "$wid" $((from + (to - from) * i / 14)) "$y"
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}

wait_aims 1
# This game's own window (other tests may have windows on the same display), moved to
# a corner of its own and raised, so the pointer's events go to it.
wid=$(xdotool search --sync --all --pid "$game" --name '^Larkspire$' | head -n 1)
xdotool windowmove "$wid" 40 40
xdotool windowraise "$wid"
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$wid")" # WIDTH, HEIGHT
left=$((WIDTH * 30 / 100)) right=$((WIDTH * 70 / 100)) y=$((HEIGHT * 85 / 100))
drag "$left" "$right" "$y"
touch right.flag
wait_aims 2
drag "$right" "$left" "$y"
touch left.flag
wait "$game" || { echo "FAIL: the game exited with $?"; cat err.log; exit 1; }
trap - EXIT

# Standing, 60 degrees per 1920 pixels of drag (the HUD's sensitivity): 40 % of a
# 640-pixel window is 256 pixels, 8 degrees. The band 4 to 16 takes a framebuffer scale
# of 2 either way and rejects no turn at all (input lost) and a doubled delivery; the
# return within 0.5 degrees rejects a drag that reached the aim only one way.
awk '/^aim /{ a[n++] = $2 }
  END {
    if (n != 3) { print "FAIL: expected 3 aims, got " n; exit 1 }
    turn = a[1] - a[0]; back = a[2] - a[0]
    while (turn > 180) turn -= 360; while (turn <= -180) turn += 360
    while (back > 180) back -= 360; while (back <= -180) back += 360
    printf "aim %s, after the drag right %s (turn %.2f), after the drag back %s\n", a[0], a[1], turn, a[2]
    if (turn < 0) turn = -turn
    if (turn < 4 || turn > 16) { print "FAIL: the drag did not turn the aim by 4 to 16 degrees"; exit 1 }
    if (back < -0.5 || back > 0.5) { print "FAIL: dragging back did not bring the aim back"; exit 1 }
    print "xdotool_aim: the mouse turns the aim"
  }' aim.log
