#!/usr/bin/env bash
# End-to-end: the real larkspire binary plays a first start (headless), then a whole
# 20-ball game from a script (full_game.txt) in the window, and shot_check checks its
# four screenshots.
#   bash full_game.sh LARKSPIRE SHOT_CHECK SCRIPT_DIR OUT_DIR
# Needs a display (ctest runs under xvfb-run in scripts/test.sh); exits 77, which ctest
# reports as skipped, without one. The PNGs stay in OUT_DIR as the test's artefacts.
set -euo pipefail
lark=$1 check=$2 scripts=$3 out=$4
rm -rf "$out" # a skipped run leaves no stale artefacts for the checks after it
if [ -z "${DISPLAY:-}" ]; then
  echo "skipped: no DISPLAY for the game's window (run the tests under xvfb-run, as scripts/test.sh does)"
  exit 77
fi
export ALSOFT_DRIVERS=null # no sound device needed; the game plays on silently
# One sample a pixel: Mesa's software renderer spends most of each frame shading four,
# and the screenshot checks look at what is drawn where, not at smoothed edges.
export LARK_WINDOW_SAMPLES=0
mkdir -p "$out"
cd "$out"
# 640 x 360 keeps a software-rendered game of some 4,700 frames to a few minutes; the
# script's positions are fractions of the window, so it plays the same at any size.
size=640x360
# The first start checks only the game's state: headless, no window to draw.
"$lark" --headless --size "$size" --save-dir save --script "$scripts/first_start.txt" >first_start.log
"$lark" --size "$size" --seed 7 --save-dir save --script "$scripts/full_game.txt" >game.log
"$check" game.log home.png aim.png replay.png result.png
# Quitting saved the finished game: the rating history has its entry.
if ! grep -q '"RatingData"' save/save.json; then
  echo "FAIL: save/save.json has no RatingData after a finished rated game"
  exit 1
fi
echo "artefacts:"
for f in home aim replay result; do echo "  $out/$f.png"; done
