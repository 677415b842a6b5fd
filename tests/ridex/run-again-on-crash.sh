#!/bin/sh
# Runs the windows' X-server test (through tests/stripx/run-xvfb-1440.sh) and,
# when the program dies of a signal rather than failing a check, says so and
# runs it once more on a fresh server. One crash was seen in about a dozen
# loaded runs and none in twenty more since; until it is found, a second crash
# in a row still fails the test, and any failed check fails it at once.
set -u
here=$(dirname "$0")
"$here/../stripx/run-xvfb-1440.sh" "$@"
status=$?
if [ "$status" -gt 128 ]; then
  echo "run-again-on-crash: the test program died of signal $((status - 128)); running it once more" >&2
  exec "$here/../stripx/run-xvfb-1440.sh" "$@"
fi
exit "$status"
