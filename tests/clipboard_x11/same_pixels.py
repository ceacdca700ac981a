#!/usr/bin/python3
"""same_pixels.py A B: exit 0 when Pillow reads both pictures with the same
size and the same colour at every pixel, else says how they differ."""
import sys

from PIL import Image, ImageChops

a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
if a.size != b.size:
    sys.exit("sizes %s and %s" % (a.size, b.size))
box = ImageChops.difference(a, b).getbbox()
if box:
    sys.exit("pixels differ within %s" % (box,))
