#!/usr/bin/env bash
# Checks that every tracked C and C++ source is formatted as .clang-format says, with
# clang-format 14 (the one scripts/install-deps.sh installs: another version formats
# some lines differently). Changes nothing; names each file that differs and the fix.
#
#   bash scripts/check-format.sh        # exit 0: all formatted; 1: some are not; 2: cannot check
#
# Nothing in the tree is vendored (stb and the libraries come from Debian packages) and
# the generated headers live in the build folders, which git does not track, so every
# tracked source is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=clang-format-14
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "check-format: $tool is not installed; run: sudo bash scripts/install-deps.sh" >&2
  exit 2
fi
if [[ ! -f .clang-format ]]; then
  echo "check-format: .clang-format is missing from $(pwd); restore it from git" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp' '*.c')
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check-format: git lists no C or C++ sources in $(pwd); run it inside the repository" >&2
  exit 2
fi

# One run over all files: each unformatted spot is a line "FILE:LINE:COL: error: ...".
status=0
report=$("$tool" --dry-run --Werror --style=file -- "${files[@]}" 2>&1) || status=$?
if [[ $status -eq 0 ]]; then
  echo "check-format: ${#files[@]} files formatted"
  exit 0
fi

# The files named in the report, matched whole against the tracked list (a source line
# quoted in the report never counts as a name).
named=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
failing=()
for f in "${files[@]}"; do
  if grep -qxF -- "$f" <<<"$named"; then failing+=("$f"); fi
done
if [[ ${#failing[@]} -eq 0 ]]; then
  # clang-format failed without naming a file: an unreadable file or a broken style.
  echo "$report" >&2
  echo "check-format: $tool failed (exit $status) without naming a file; its output is above" >&2
  exit 2
fi
for f in "${failing[@]}"; do
  echo "check-format: $f is not formatted; run: $tool -i $f"
done
echo "check-format: ${#failing[@]} of ${#files[@]} files need formatting"
exit 1
