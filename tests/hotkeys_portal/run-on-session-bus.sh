#!/bin/sh
# Runs a test program on a private session bus of its own (see session-bus.conf),
# where the only portal is the one the test starts.
set -eu
exec dbus-run-session --config-file="$(dirname "$0")/session-bus.conf" -- "$@"
