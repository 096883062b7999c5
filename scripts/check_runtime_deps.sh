#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a command of an installed package under strace and checks that every
# file it opens belongs to the package, to its dependencies (recursively) or
# to the essential set: what dpkg-shlibdeps cannot see (translations, fonts,
# plugins) must be in the package's Depends too.
#   scripts/check_runtime_deps.sh [--drive SHELL_COMMAND] PACKAGE SECONDS COMMAND [ARGS...]
# The command runs in an empty folder with an empty home; after SECONDS it
# gets SIGTERM (a window that would run on), which counts as a normal end.
# A driver (e.g. xdotool pressing keys in the window) runs beside it,
# untraced, and must succeed within SECONDS.
# Not counted: the home, temporary and kernel folders; files of no package
# (caches, /etc/localtime); what is read only where present: fontconfig's
# configuration folders, which hold a file of every installed font package
# and are read whole, glibc's table of locale aliases, and the cursor theme
# the desktop chose (on X, through libXcursor); and shared
# objects that are only read, not loaded (Qt opens every plugin of a kind
# for its metadata, also those it never loads).
set -euo pipefail
drive=
if [ "${1:-}" = --drive ]; then
  drive=$2
  shift 2
fi
pkg=$1 seconds=$2
shift 2
fail() { echo "FAIL: $*"; exit 1; }
command -v strace >/dev/null || fail "strace is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
trace=$work/trace

driver=
if [ -n "$drive" ]; then
  timeout "$seconds" bash -c "$drive" >"$work/drive.log" 2>&1 &
  driver=$!
fi
status=0
# Nothing to read from a terminal: a program that tried, in timeout's own
# process group, would be stopped (SIGTTIN) under strace.
(cd "$work/run" && HOME=$work/home XDG_RUNTIME_DIR=$work/run \
   strace -f -qq -y -o "$trace" -e trace=openat,mmap timeout -s TERM "$seconds" "$@" </dev/null) || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 124 ] || fail "$* ended with status $status"
if [ -n "$driver" ] && ! wait "$driver"; then
  cat "$work/drive.log"
  fail "the driver did not finish: $drive"
fi

# Files opened successfully, not as folders: the path as asked for (made
# absolute with the folder the call names), and shared objects mapped
# executable (loaded), as the kernel names them.
opened=$(sed -nE '/O_DIRECTORY/d; s/^[0-9]+ +openat\([A-Z_]+<([^>]*)>, "([^"]*)", .*\) = [0-9]+<.*/\1\t\2/p' "$trace" \
           | awk -F'\t' '{ print ($2 ~ /^\//) ? $2 : $1 "/" $2 }' | sort -u)
loaded=$(sed -nE 's/^[0-9]+ +mmap\(.*PROT_EXEC.*, [0-9]+<([^>]*)>, .*/\1/p' "$trace" | sort -u)
[ -n "$opened" ] || fail "no file opened: strace did not trace $*"

# The dependency closure among the installed packages.
essential=$(dpkg-query -W -f='${Package} ${Essential} ${db:Status-Abbrev}\n' | awk '$2 == "yes" && $3 ~ /^ii/ {print $1}')
closure=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
            --no-replaces --no-enhances "$pkg" $essential | grep -v '^ ' | grep -v '^<' | sed 's/:.*//' | sort -u)
grep -qxF "$pkg" <<<"$closure" || fail "$pkg is not installed"

# The files that count.
files=()
while IFS= read -r f; do
  case $f in
    "$work"/* | /tmp/* | /proc/* | /sys/* | /dev/* | /run/* | "${TMPDIR:-/tmp}"/*) continue ;;
    /etc/fonts/* | /usr/share/fontconfig/* | /usr/share/locale/locale.alias) continue ;;
    /usr/share/icons/default/* | /usr/share/icons/*/cursors/*) continue ;;
  esac
  [ -f "$f" ] || continue
  if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] && ! grep -qxF "$(readlink -f "$f")" <<<"$loaded"; then
    continue
  fi
  files+=("$f")
done <<<"$opened"

# The package that holds a file, as dpkg recorded its path: /lib and /usr/lib
# are one folder on a merged system, but dpkg knows each file by one of them.
# One query for all (each one reads dpkg's whole database).
declare -A owner
aliases() { local d; d=$(readlink -f "$(dirname "$1")")/$(basename "$1"); printf '%s\n' "$1" "$d" "${d#/usr}"; }
while IFS= read -r line; do
  owner[${line#*: }]=$(sed 's/: .*//; s/, /\n/g' <<<"$line" | sed 's/:[a-z0-9_]*$//' | tr '\n' ' ')
done < <(for f in "${files[@]}"; do aliases "$f"; done | sort -u | xargs -d '\n' dpkg-query -S 2>/dev/null | grep -v '^diversion by')

report=$work/report
for f in "${files[@]}"; do
  pkgs=
  for a in $(aliases "$f"); do
    [ -n "${owner[$a]:-}" ] && pkgs=${owner[$a]} && break
  done
  if [ -z "$pkgs" ]; then
    echo "(of no package): $f"
    continue
  fi
  ok=
  for p in $pkgs; do
    grep -qxF "$p" <<<"$closure" && ok=$p
  done
  if [ -n "$ok" ]; then
    echo "$ok: $f"
  else
    echo "NOT A DEPENDENCY $pkgs: $f"
  fi
done | sort >"$report"

# What dpkg-shlibdeps alone would miss, then the rest in short.
grep -E '^(NOT A DEPENDENCY|qt6-translations-l10n|fonts-)' "$report" | sed 's/^/  /' || true
caches=$(grep -c '^(of no package): /var/cache/fontconfig/' "$report" || true)
echo "  of no package: $(sed -n 's/^(of no package): //p' "$report" | grep -v '^/var/cache/fontconfig/' | tr '\n' ' ')and $caches of fontconfig's caches"
used=$(grep -v '^NOT A DEPENDENCY\|^(of no package)' "$report" | sed 's/: .*//' | sort -u)
echo "  $(grep -vc '^NOT A DEPENDENCY\|^(of no package)' "$report") files of $(wc -l <<<"$used") packages: $(echo $used)"
! grep -q '^NOT A DEPENDENCY' "$report" || fail "$* opens files of packages that $pkg does not depend on"
echo "runtime files of $*: all in the closure of $pkg"
