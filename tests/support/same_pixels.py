#!/usr/bin/python3
"""same_pixels.py A B [LEFT TOP]: exit 0 when Pillow reads both pictures with
the same size and the same colour at every pixel, else says how they differ.
With LEFT and TOP, B is compared with the part of A of B's size whose
top-left corner stands there."""
import sys

from PIL import Image, ImageChops

a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
if len(sys.argv) == 5:
    left, top = int(sys.argv[3]), int(sys.argv[4])
    a = a.crop((left, top, left + b.size[0], top + b.size[1]))
if a.size != b.size:
    sys.exit("sizes %s and %s" % (a.size, b.size))
box = ImageChops.difference(a, b).getbbox()
if box:
    sys.exit("pixels differ within %s" % (box,))
