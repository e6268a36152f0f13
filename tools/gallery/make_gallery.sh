#!/usr/bin/env bash
# The README's screenshot gallery: every screen a player reaches, at desktop (1280x720)
# and phone (720x1280, 390x844) sizes, drawn by the same walk the screen tests check
# (tests/render/screen_states_test.cpp), written with 5-bit channels (the 1280 and 720
# wide frames at half size, the 390 wide phone as it is) so the PNGs stay small. Run from the repository after a build:
#
#   bash tools/gallery/make_gallery.sh [BUILD_DIR] [OUT_DIR]   # defaults: build, docs/screenshots
#
# An OUT_DIR elsewhere (/tmp/look) draws frames to look at without touching the gallery;
# LARKSPIRE_GALLERY_FULL=1 keeps them at full size and full colour.
# Needs a display for a GLES 3 context; without one it runs itself under xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
tests="$build/tests/larkspire_tests"
out="${2:-$root/docs/screenshots}"
[[ -x "$tests" ]] || { echo "make_gallery: $tests not built (cmake --build $build)" >&2; exit 1; }
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$build" "$out"
fi
export ALSOFT_DRIVERS=null
rm -f "$out"/*.png
mkdir -p "$out"
LARKSPIRE_GALLERY="$out" "$tests" --gtest_filter='ScreenWalk.*' >/dev/null
rm -f "$out"/contrast-*.png # the pop-up measure's own frames
count=$(ls "$out"/*.png | wc -l)
[[ "$count" -gt 0 ]] || { echo "make_gallery: no frames were drawn (no GLES 3 context?)" >&2; exit 1; }
echo "make_gallery: $count pictures in $out ($(du -sh "$out" | cut -f1))"
