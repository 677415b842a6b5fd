#!/bin/sh
# Runs a test program on a virtual X server of its own, on a free display number;
# xvfb-run stops the server when the program ends. The program finds no sign of
# a Wayland session, which would turn the X key grabs off. -noreset: the
# server would otherwise reset, and refuse connections for a moment, whenever
# the last client leaves, as between two tests. VELTRANO_XVFB_SCREEN gives
# another screen than the small default one.
set -eu
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
exec xvfb-run -a -s "-screen 0 ${VELTRANO_XVFB_SCREEN:-640x480x24} -nolisten tcp -noreset" "$@"
