#!/bin/sh
# Runs a test program on a private D-Bus session with an unlocked GNOME keyring as
# its Secret Service, all of it under a temporary home that is removed afterwards.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" "$home/data" "$home/config" "$home/cache"
chmod 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" \
       XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
dbus-run-session -- sh -c '
  eval "$(printf test-password | gnome-keyring-daemon --unlock --components=secrets)"
  "$@"
' keyring-session "$@"
