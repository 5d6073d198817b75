#!/bin/bash
# Fails when two tracked paths (files, or folders on their way) differ only in case: on a Windows
# or macOS checkout they would be one.
#   case_clash.sh SOURCE_DIR
set -euo pipefail
paths=$(git -C "$1" -c core.quotePath=false ls-files)
[[ -n $paths ]] || { echo "no tracked files under $1" >&2; exit 1; }
clashes=$(awk -F/ '{ p = $1; print p; for (i = 2; i <= NF; i++) { p = p "/" $i; print p } }' <<<"$paths" |
  LC_ALL=C sort -u | LC_ALL=C sort -f | LC_ALL=C uniq -Di)
if [[ -n $clashes ]]; then
  printf 'tracked paths that differ only in case:\n%s\n' "$clashes" >&2
  exit 1
fi
