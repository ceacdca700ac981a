#!/usr/bin/python3
"""Draws the tiler's icon (pointer 256) and writes it as icon.bmp next to this
script: 64 x 64, one bit per pel, an OS/2 1.x BMP (14-byte file header,
12-byte core header, two 3-byte colour entries, rows bottom-up padded to
4 bytes).

The picture: a wall of tiles in two alternating patterns, and on top of it a
framed picture of a hill under the sun with a drop shadow, the way the
tiler lays pictures over a tiled background.
"""
import os
import struct

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64
BLACK, WHITE = 0, 1


def tile_wall(draw):
    """A 4 x 4 grid of 16-pel tiles: diagonal hatching and dotted tiles in a
    checkerboard, each tile outlined."""
    for row in range(4):
        for col in range(4):
            x0, y0 = col * 16, row * 16
            draw.rectangle([x0, y0, x0 + 15, y0 + 15], fill=WHITE, outline=BLACK)
            if (row + col) % 2 == 0:
                for k in range(2, 30, 4):
                    draw.line([x0 + max(1, k - 14), y0 + min(14, k), x0 + min(14, k), y0 + max(1, k - 14)],
                              fill=BLACK)
            else:
                for y in range(y0 + 3, y0 + 14, 4):
                    for x in range(x0 + 3, x0 + 14, 4):
                        draw.point((x, y), fill=BLACK)


def framed_picture(draw):
    """A picture standing on the wall: shadow, double frame, sun and hill."""
    left, top, right, bottom = 14, 12, 50, 44
    draw.rectangle([left + 3, top + 3, right + 3, bottom + 3], fill=BLACK)
    draw.rectangle([left, top, right, bottom], fill=WHITE, outline=BLACK)
    draw.rectangle([left + 2, top + 2, right - 2, bottom - 2], outline=BLACK)
    draw.ellipse([left + 22, top + 6, left + 30, top + 14], fill=BLACK)
    draw.polygon([(left + 3, bottom - 3), (left + 12, top + 14), (left + 19, top + 21),
                  (left + 25, top + 17), (right - 3, bottom - 8), (right - 3, bottom - 3)], fill=BLACK)


def write_core_bmp_1bit(path, image):
    width, height = image.size
    colours = bytes((0, 0, 0)) + bytes((255, 255, 255))
    row_bytes = ((width + 31) // 32) * 4
    pels = image.load()
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(width):
            if pels[x, y]:
                row[x // 8] |= 0x80 >> (x % 8)
        rows += row
    offset = 14 + 12 + len(colours)
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    core = struct.pack("<IHHHH", 12, width, height, 1, 1)
    with open(path, "wb") as out:
        out.write(header + core + colours + bytes(rows))


def main():
    image = Image.new("1", (SIZE, SIZE), WHITE)
    draw = ImageDraw.Draw(image)
    tile_wall(draw)
    framed_picture(draw)
    draw.rectangle([0, 0, SIZE - 1, SIZE - 1], outline=BLACK)
    write_core_bmp_1bit(os.path.join(HERE, "icon.bmp"), image)


if __name__ == "__main__":
    main()
