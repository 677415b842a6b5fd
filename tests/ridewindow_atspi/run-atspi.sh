#!/bin/sh
# Runs the AT-SPI test on its own X server and D-Bus session bus, with the
# accessibility bus launched on it and Qt's accessibility switched on.
set -eu
here=$(dirname "$0")
program=$1
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp -noreset" \
  dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 1
    /usr/bin/python3 "$0" "$1"
    status=$?
    kill $launcher 2>/dev/null || true
    exit $status
  ' "$here/find-chart.py" "$program"
