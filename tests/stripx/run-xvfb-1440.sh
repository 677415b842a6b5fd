#!/bin/sh
# Runs a test program on a virtual X server of its own at 1440 x 900 (the
# strip's frames are worked out for that size), on a free display number. See
# tests/support/run-with-xvfb.sh for the other settings.
set -eu
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp -noreset" "$@"
