#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that QIR!Prog needs, only when some are missing.
#   scripts/deps.sh run      what building and starting the editor needs
#   scripts/deps.sh test     that plus the compilers, simulator and readers the tests use
#   scripts/deps.sh windows  what building and starting the editor needs, plus the
#                            cross compilers, Wine, NSIS and the X tools of the Windows
#                            build and its tests, and source entries for apt-get source
#   scripts/deps.sh web      what building and starting the editor needs (the Linux
#                            qirtool the page is compared with), plus emscripten, Node.js
#                            and its npm, Chromium and Qt's host tools for the browser
#                            build and its tests, and source entries for apt-get source
# Several lists may be named at once.
set -euo pipefail

run_pkgs=(cmake ninja-build g++ qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev
          libuemf-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n)
# Reading boards through a serial port.
run_pkgs+=(qt6-serialport-dev)
test_pkgs=(gcc-avr binutils-avr avr-libc simavr xvfb xauth x11-apps x11-utils imagemagick emf2svg librsvg2-bin
           poppler-utils libbenchmark-dev clang libclang-rt-dev xxd hyperfine perl
           desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl man-db
           dpkg-dev fakeroot lintian librsvg2-bin binutils libicu-dev chromium strace appstream xdotool)
# setfacl and getfacl: the save tests give files and folders ACLs.
test_pkgs+=(acl)
# Boards simulated with Debian's bootloaders, and the reader they are timed against.
# simavr's pkg-config file asks for libelf's, which its package does not bring.
test_pkgs+=(libsimavr-dev libelf-dev pkgconf arduino-core-avr avrdude)
windows_pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
              wine wine64 nsis zip zstd xvfb xauth x11-utils xdotool imagemagick qt6-base-dev-tools dpkg-dev patch
              advancecomp gcc-avr binutils-avr avr-libc)
# The simulated board that the Windows qirtool reads through a COM port.
windows_pkgs+=(libsimavr-dev libelf-dev pkgconf arduino-core-avr)
# The Linux build the Windows one is compared with configures the tests
# too (the recover phase builds the owners' firmwares with one of them).
windows_pkgs+=(libicu-dev)
# The page: Debian's emscripten and Node.js (whatever nodejs the machine's
# apt offers; Debian's own comes without npm, added below), Chromium for the
# page's tests, Qt's host tools (moc, rcc, uic), zstd for Qt's archive.
web_pkgs=(emscripten nodejs chromium qt6-base-dev-tools ninja-build cmake zstd dpkg-dev)

# Several lists at once ("scripts/deps.sh test windows web") are installed
# by one apt-get update and one apt-get install.
[ $# -gt 0 ] || set -- run
pkgs=("${run_pkgs[@]}")
for list in "$@"; do
  case "$list" in
    run) ;;
    test) pkgs+=("${test_pkgs[@]}") ;;
    windows) pkgs+=("${windows_pkgs[@]}") ;;
    web) pkgs+=("${web_pkgs[@]}") ;;
    *) echo "usage: scripts/deps.sh [run|test|windows|web]..." >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# apt-get source (the Windows build's libuemf, and Qt when it must be
# built) needs deb-src entries: made from the system's deb entries, in
# each of apt's two formats, into files of their own beside them.
sources_added=no
add_source_entries() {
  local d=/etc/apt/sources.list.d one=() f lines stanzas
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list "$d"/*.list && return 0
  grep -Eqis '^Types:.*deb-src' "$d"/*.sources && return 0
  [ -f /etc/apt/sources.list ] && one+=(/etc/apt/sources.list)
  for f in "$d"/*.list; do [ -f "$f" ] && one+=("$f"); done
  # One-line entries: "deb [options] URI suite components"; a CD-ROM has no sources.
  lines=""
  [ ${#one[@]} -gt 0 ] &&
    lines=$(sed -n -E '/cdrom:/d; s/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "${one[@]}" | awk '!seen[$0]++')
  # deb822 stanzas: those of Types "deb", not disabled, again with Types "deb-src".
  stanzas=""
  for f in "$d"/*.sources; do
    [ -f "$f" ] || continue
    stanzas+=$(awk '
      function flush() {
        if (n && types ~ /(^|[ \t])deb([ \t]|$)/ && !disabled) {
          for (i = 1; i <= n; i++) print lines[i]
          print ""
        }
        n = 0; types = ""; disabled = 0
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      tolower($0) ~ /^types:/ { types = $0; sub(/^[^:]*:/, "", types); lines[++n] = "Types: deb-src"; next }
      tolower($0) ~ /^enabled:[ \t]*no/ { disabled = 1 }
      { lines[++n] = $0 }
      END { flush() }' "$f")
    stanzas+=$'\n\n'
  done
  if [ -n "${lines//[[:space:]]/}" ]; then
    echo "Adding source entries: $d/qirprog-src.list"
    printf '%s\n' "$lines" | $sudo tee "$d/qirprog-src.list" >/dev/null
    sources_added=yes
  fi
  if [ -n "${stanzas//[[:space:]]/}" ]; then
    echo "Adding source entries: $d/qirprog-src.sources"
    printf '%s\n' "$stanzas" | cat -s | $sudo tee "$d/qirprog-src.sources" >/dev/null
    sources_added=yes
  fi
  [ $sources_added = yes ] || { echo "no apt entry to make source entries from" >&2; return 1; }
}
case " $* " in *" windows "* | *" web "*) add_source_entries ;; esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's nodejs has npm in a package of its own; a nodejs that brings its
# own npm must not get Debian's (they conflict).
if [[ " $* " == *" web "* ]] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && [ $sources_added = no ] && exit 0

# sudo passes no environment of its own: env sets it for apt-get itself.
$sudo apt-get update -q
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
