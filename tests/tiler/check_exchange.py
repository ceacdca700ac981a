#!/usr/bin/python3
"""Checks what the tiler saved after taking a picture from the viewer through
the clipboard, with Pillow:

  check_exchange.py SOURCE SLOT CAPTURE

SOURCE is the picture the viewer put on the clipboard (the store's file, in
the standard colours), SLOT the tiler's file of that picture (saved with
Ctrl+F4), CAPTURE its window saved in Play (F4), where the picture stands at
its first place, 16 pels right of and above the lower-left corner. Prints what differs and exits 1, or exits 0.
"""
import sys

from PIL import Image


def main():
    source = Image.open(sys.argv[1]).convert("RGB")
    slot = Image.open(sys.argv[2])
    capture = Image.open(sys.argv[3])
    problems = []
    if slot.mode != "P" or capture.mode != "P":
        problems.append(f"modes {slot.mode} and {capture.mode}, expected 8-bit palette pictures")
    if slot.size != source.size:
        problems.append(f"the slot picture is {slot.size}, the source {source.size}")
    elif list(slot.convert("RGB").getdata()) != list(source.getdata()):
        problems.append("the slot picture's pels differ from the clipboard's")
    if capture.size != (840, 384):
        problems.append(f"the capture is {capture.size}, expected the gallery-sized client area")
    elif slot.size == source.size:
        w, h = slot.size
        region = capture.convert("RGB").crop((16, 384 - 16 - h, 16 + w, 384 - 16))
        if list(region.getdata()) != list(slot.convert("RGB").getdata()):
            problems.append("the capture does not show the picture at (16, 16)")
    if problems:
        print("; ".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
