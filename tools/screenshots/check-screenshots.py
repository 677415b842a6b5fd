#!/usr/bin/env python3
"""Runs veltrano-screenshots into a temporary folder and checks that every state
it lists was rendered, at its size in points at 1x and twice that at 2x."""

import struct
import subprocess
import sys
import tempfile
from pathlib import Path


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    program = sys.argv[1]
    listing = subprocess.run([program, "--list"], check=True, capture_output=True, text=True).stdout
    states = {}
    for line in listing.splitlines():
        name, width, height = line.split()
        states[name] = (int(width), int(height))
    if not states:
        sys.exit("no states registered")
    failures = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([program, out], check=True, stdout=subprocess.DEVNULL)
        for name, (width, height) in states.items():
            if width <= 0 or height <= 0:
                failures.append(f"{name}: empty size {width}x{height}")
            for ratio in (1, 2):
                path = Path(out) / f"{name}@{ratio}x.png"
                if not path.exists():
                    failures.append(f"{path.name} missing")
                    continue
                got = png_size(path)
                if got != (width * ratio, height * ratio):
                    failures.append(f"{path.name}: {got[0]}x{got[1]}, expected {width * ratio}x{height * ratio}")
        extra = {p.name for p in Path(out).iterdir()} - {f"{n}@{r}x.png" for n in states for r in (1, 2)}
        failures += [f"{name} not listed" for name in sorted(extra)]
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(states)} states checked")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
