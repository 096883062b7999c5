#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a test as an ordinary user: as nobody when started by root (as CI
# is), as the user who started it otherwise. What a user may or may not do
# is then what the test sees; root may write anything. Nobody gets a home
# folder of its own for the run.
#   tests/common/as_user.sh PROGRAM ARGS...
if [ "$(id -u)" != 0 ]; then
  exec "$@"
fi
home=$(mktemp -d)
chown nobody:nogroup "$home"
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" XDG_RUNTIME_DIR="$home" "$@"
rc=$?
rm -rf "$home"
exit $rc
