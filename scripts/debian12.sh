# SPDX-License-Identifier: GPL-2.0-or-later
# What the Windows and browser commands share, sourced by them.

# require_debian12 SCRIPT: stops unless this system is Debian 12, which
# SCRIPT is made for (its packages' versions are what it was tested with).
require_debian12() {
  local os
  os=$( (. /etc/os-release && echo "${ID:-} ${VERSION_ID:-}") 2>/dev/null || true)
  if [ "$os" != "debian 12" ]; then
    echo "$1 runs on Debian 12 (bookworm) only; this system is" \
      "$( (. /etc/os-release && echo "${PRETTY_NAME:-}") 2>/dev/null || echo "not Debian")." >&2
    exit 1
  fi
}

# unpack_once ARCHIVE CACHE NAME: unpacks ARCHIVE, a .tar.zst holding the
# folder NAME, into CACHE, unless that same archive was unpacked there last.
unpack_once() {
  local archive=$1 cache=$2 name=$3 stamp
  stamp="$(stat -c '%s %Y' "$archive")"
  if [ "$(cat "$cache/$name.stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "unpacking $archive into $cache"
    rm -rf "${cache:?}/$name" && tar --zstd -xf "$archive" -C "$cache"
    echo "$stamp" > "$cache/$name.stamp"
  fi
}
