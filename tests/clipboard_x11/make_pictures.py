#!/usr/bin/python3
"""Writes the test pictures into the folder given: photo24.bmp (a 24-bit BMP
of a smooth picture with many colours), the same as photo.png, photo.jpg,
and big.bmp (an 8-bit BMP of 4000 x 3000 pixels)."""
import sys

from PIL import Image

out = sys.argv[1]
w, h = 157, 93
photo = Image.new("RGB", (w, h))
photo.putdata([((x * 255) // w, (y * 255) // h, ((x + y) * 7) % 256) for y in range(h) for x in range(w)])
photo.save(out + "/photo24.bmp")
photo.save(out + "/photo.png")
photo.save(out + "/photo.jpg", quality=90)
big = Image.new("P", (4000, 3000))
big.putpalette([c for i in range(256) for c in (i, 255 - i, (i * 5) % 256)])
row = bytes((x * 7 // 13) % 256 for x in range(4000))
big.frombytes(b"".join(row[y % 97:] + row[:y % 97] for y in range(3000)))
big.save(out + "/big.bmp")
