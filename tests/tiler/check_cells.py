#!/usr/bin/python3
"""Checks, with Pillow, that thumbnails stay inside their boxes:

  check_cells.py EMPTY SHOT BOX...

EMPTY and SHOT are screenshots of the tiler's gallery, before any picture
was taken in and after; each BOX is LEFT,TOP,RIGHT,BOTTOM (right and bottom
excluded, counted from the top-left corner) of a cell's thumbnail box that
now holds a picture. Every pixel that differs between the two shots must lie
in a box, and every box must hold some. Prints what went wrong and exits 1,
or exits 0.
"""
import sys

from PIL import Image, ImageChops


def main():
    empty = Image.open(sys.argv[1]).convert("RGB")
    shot = Image.open(sys.argv[2]).convert("RGB")
    boxes = [tuple(int(v) for v in box.split(",")) for box in sys.argv[3:]]
    changed = ImageChops.difference(empty, shot).convert("L").point(lambda v: 255 if v else 0)
    outside = changed.copy()
    for box in boxes:
        if changed.crop(box).getbbox() is None:
            print(f"nothing was drawn in the box {box}")
            return 1
        outside.paste(0, box)
    spill = outside.getbbox()
    if spill is not None:
        print(f"pixels outside the thumbnail boxes changed, within {spill}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
