#!/bin/sh
# Runs a test program on a private D-Bus session with an unlocked GNOME keyring as
# its Secret Service, all of it under a temporary home that is removed afterwards.
# The keyring daemon runs in the foreground of this session and is stopped at its
# end, whatever the program did.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" "$home/data" "$home/config" "$home/cache"
chmod 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" \
       XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
dbus-run-session -- sh -c '
  printf test-password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  keyring=$!
  stop() { kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true; }
  trap stop EXIT
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then echo "the keyring did not start" >&2; exit 1; fi
    sleep 0.05
  done
  "$@"
' keyring-session "$@"
