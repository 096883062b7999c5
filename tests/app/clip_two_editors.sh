#!/usr/bin/env bash
# Copy in one editor process, paste in another, on one virtual X display:
# the steps arrive exactly, through the private clipboard type.
#   clip_two_editors.sh CLIP_PEER QIRTOOL WORKDIR
# Keeps WORKDIR/range_selection.png, the copying editor with its selections.
set -euo pipefail
peer=$1
qirtool=$2
work=$3

if [ -z "${QIR_CLIP_INNER:-}" ]; then
  export QIR_CLIP_INNER=1
  exec "$(dirname "$0")/../common/with_display.sh" "$0" "$@"
fi

unset QT_QPA_PLATFORM
# Under the leak checker, what the system's bus library keeps is not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_system.supp:print_suppressions=0"
mkdir -p "$work"
rm -f "$work/set.qir" "$work/ready" "$work/out.qir"

"$peer" copy "$work/set.qir" "$work/ready" &
copier=$!
trap 'kill "$copier" 2>/dev/null || true' EXIT

# Generous: a loaded machine may take long to start the first editor.
for _ in $(seq 1 600); do
  [ -e "$work/ready" ] && break
  kill -0 "$copier" || { echo "the copying editor ended early"; exit 1; }
  sleep 0.1
done
[ -e "$work/ready" ] || { echo "the copying editor never copied"; exit 1; }
import -window root "$work/range_selection.png" || echo "no screenshot taken"

"$peer" paste "$work/set.qir" "$work/out.qir" | tee "$work/paste.log"
grep -q 'application/x-qirprog-clip' "$work/paste.log" || { echo "the private type did not cross"; exit 1; }

steps=$("$qirtool" dump "$work/out.qir" |
  awk '/^Program 0:/{p=1; next} /^Program/{p=0} p && /^  [0-9A-F][0-9A-F]  /{printf "%s ", $1}')
echo "program 1 after the paste: $steps"
[ "$steps" = "22 33 44 55 01 01 01 " ] || { echo "expected 22 33 44 55 01 01 01"; exit 1; }
