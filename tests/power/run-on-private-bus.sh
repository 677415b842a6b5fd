#!/bin/sh
# Runs a test program on a private D-Bus session that also stands in for the
# system bus, so that the services it starts there (logind, the desktop session)
# are the only ones it meets.
set -eu
exec dbus-run-session -- sh -c 'DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" exec "$@"' private-bus "$@"
