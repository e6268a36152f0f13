#!/usr/bin/env bash
# The checker's own controls, on the full game's artefacts: its checks must tell a right
# picture from a wrong one, or passing them would mean nothing.
#   1. every printed position turned half a turn about the image centre: the cloth and
#      ball checks must fail;
#   2. the result panel's rect checked on the replay's picture (the lit table, no panel):
#      the panel check must fail.
#   bash check_control.sh SHOT_CHECK OUT_DIR
set -uo pipefail
check=$1 out=$2
if [ ! -f "$out/game.log" ]; then
  echo "skipped: no full game was played (no display?)"
  exit 77
fi
cd "$out"
expect_fault() {
  local what=$1
  shift
  "$check" "$@"
  local status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: shot_check $* exited with $status; it must find the fault ($what)"
    exit 1
  fi
}
expect_fault "positions mirrored" --mirror game.log home.png aim.png replay.png
{ echo "screenshot: replay.png (control)"; grep '^rect ResultBox ' game.log; } >panel_control.log
expect_fault "no panel in the picture" panel_control.log replay.png
echo "check_control: shot_check rejects misplaced positions and a missing panel"
