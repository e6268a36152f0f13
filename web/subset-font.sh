#!/usr/bin/env bash
# Cuts the game's font down to the characters its texts are drawn with, for the browser
# build (where the whole font was nearly half the download). The desktop keeps the whole
# font. The list matches what render/text_atlas.cpp bakes; tests/web/font_subset_test.cpp
# fails when the two drift apart or when a text of the game uses a character outside it.
# Usage: bash web/subset-font.sh <font.ttf> <out.ttf>     (needs: apt-get install python3-fonttools)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: subset-font.sh <font.ttf> <out.ttf>" >&2; exit 2; }
in="$1"
out="$2"
# Debian's own python: another python first on PATH would not see Debian's fontTools.
py=/usr/bin/python3
if ! "$py" -c 'import fontTools.subset' 2>/dev/null; then
  echo "subset-font: fontTools is missing for $py (apt-get install python3-fonttools, see scripts/install-deps.sh)" >&2
  exit 1
fi
# Printable ASCII, Latin-1 (±, °, ×, ...), – and —, • and …
unicodes="U+0020-007E,U+00A0-00FF,U+2013-2014,U+2022,U+2026"
tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
# stb_truetype reads outlines, advances and metrics only: hinting, layout tables and
# names are dropped too.
"$py" -m fontTools.subset "$in" --unicodes="$unicodes" --output-file="$tmp" \
  --no-hinting --layout-features='' --drop-tables+=GSUB,GPOS,GDEF,kern,FFTM --name-IDs='' \
  --notdef-outline 2>/dev/null
mv -f "$tmp" "$out"
