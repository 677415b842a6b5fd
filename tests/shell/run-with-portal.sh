#!/bin/sh
# Runs a test program on a private D-Bus session bus, where the program starts
# its own python3-dbusmock desktop portal.
set -eu
exec dbus-run-session -- "$@"
