#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Lists the source files whose first comment lacks the licence's SPDX line
# (after a shebang or an XML declaration, within the first three lines), and
# fails when there is one. Sources are the code, scripts, build files,
# forms, manual pages and desktop files of the tree; pictures, fuzz seeds
# and the Debian data templates (changelog, copyright) are not.
#   scripts/check_spdx.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard)
else
  files=$(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi

missing=0
checked=0
while IFS= read -r f; do
  [ -f "$f" ] || continue
  case $f in
    tests/fuzz/corpus*/*) continue ;;
    *.metainfo.xml.in) want='SPDX-License-Identifier: FSFAP' ;;
    *.h | *.cpp | *.c | *.h.in | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | *.ui | *.xml \
      | *.svg | *.supp | *.desktop | *.1 | .ci/*) want='SPDX-License-Identifier: GPL-2.0-or-later' ;;
    scripts/* | bench/* | tests/*) # scripts without an extension
      head -c 2 "$f" | grep -q '#!' || continue
      want='SPDX-License-Identifier: GPL-2.0-or-later' ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  if ! head -n 3 "$f" | grep -qF "$want"; then
    echo "$f"
    missing=$((missing + 1))
  fi
done <<<"$files"

if [ "$missing" -ne 0 ]; then
  echo "FAIL: $missing of $checked source files have no SPDX line"
  exit 1
fi
echo "SPDX lines: all $checked source files"
