#!/usr/bin/python3
# Starts the ride window program and finds its chart block over AT-SPI by its
# accessible name. Runs inside its own D-Bus session and X server, with the
# accessibility bus started here (see run-atspi.sh).
import subprocess
import sys
import time

import pyatspi

program = sys.argv[1]
app = subprocess.Popen([program], stdout=subprocess.PIPE)
try:
    app.stdout.readline()  # "shown"

    def find(node, depth=0):
        if node is None or depth > 40:
            return None
        try:
            if node.name.startswith("Workout chart. "):
                return node
            for i in range(node.childCount):
                found = find(node.getChildAtIndex(i), depth + 1)
                if found is not None:
                    return found
        except Exception:
            return None
        return None

    found = None
    deadline = time.time() + 30
    while found is None and time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            found = find(desktop.getChildAtIndex(i))
            if found is not None:
                break
        if found is None:
            time.sleep(0.5)
    if found is None:
        print("no element named 'Workout chart. …' on the accessibility bus", file=sys.stderr)
        sys.exit(1)
    print("found:", found.name)
    sys.exit(0)
finally:
    app.kill()
    app.wait()
