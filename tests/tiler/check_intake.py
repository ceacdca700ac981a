#!/usr/bin/python3
"""Checks, with Pillow, how soon the tiler showed a picture put on the
clipboard:

  check_intake.py STORE LIMIT_MS LEFT TOP SHOT...

STORE is the clipboard's picture file, whose modification time is when the
picture was put there; the SHOTs are screenshots of the tiler, in the order
they were taken; (LEFT, TOP) is where the picture's thumbnail stands in them,
counted from the top-left corner. The first shot showing the thumbnail must
have been written at most LIMIT_MS milliseconds after the store. Prints the
delay, or what went wrong and exits 1.
"""
import os
import sys

from PIL import Image


def main():
    store, limit_ms, left, top = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    shots = sys.argv[5:]
    picture = Image.open(store).convert("RGB")
    w, h = picture.size
    wanted = list(picture.getdata())
    put = os.stat(store).st_mtime_ns
    for shot in shots:
        region = Image.open(shot).convert("RGB").crop((left, top, left + w, top + h))
        if list(region.getdata()) == wanted:
            delay_ms = (os.stat(shot).st_mtime_ns - put) / 1e6
            print(f"shown {delay_ms:.0f} ms after it was put on the clipboard ({os.path.basename(shot)})")
            return 0 if delay_ms <= limit_ms else 1
    print(f"none of the {len(shots)} screenshots shows the picture")
    return 1


if __name__ == "__main__":
    sys.exit(main())
