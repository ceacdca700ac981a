#!/usr/bin/python3
"""Draws the tiler's icon (pointer 256) and writes it as icon.bmp next to this
script: 64 x 64, one bit per pel, under its AND mask (64 x 128, the mask
above the image; the wall of tiles covers the whole icon, so nothing of it
is transparent), an OS/2 1.x BMP (14-byte file header, 12-byte core header,
two 3-byte colour entries, rows bottom-up padded to 4 bytes); and
icon_master.png, the same drawing at 256 x 256 with smooth edges, for the
desktop's large icon sizes.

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


def pel_box(x0, y0, x1, y1, s):
    """The pels x0..x1, y0..y1 of the 64-pel drawing at scale s."""
    return [x0 * s, y0 * s, x1 * s + s - 1, y1 * s + s - 1]


def tile_wall(draw, s, ink, paper):
    """A 4 x 4 grid of 16-pel tiles: diagonal hatching and dotted tiles in a
    checkerboard, each tile outlined."""
    half = s // 2
    for row in range(4):
        for col in range(4):
            x0, y0 = col * 16, row * 16
            draw.rectangle(pel_box(x0, y0, x0 + 15, y0 + 15, s), fill=paper, outline=ink, width=s)
            if (row + col) % 2 == 0:
                for k in range(2, 30, 4):
                    a = (x0 + max(1, k - 14), y0 + min(14, k))
                    b = (x0 + min(14, k), y0 + max(1, k - 14))
                    draw.line([a[0] * s + half, a[1] * s + half, b[0] * s + half, b[1] * s + half], fill=ink, width=s)
            else:
                for y in range(y0 + 3, y0 + 14, 4):
                    for x in range(x0 + 3, x0 + 14, 4):
                        draw.rectangle(pel_box(x, y, x, y, s), fill=ink)


def framed_picture(draw, s, ink, paper):
    """A picture standing on the wall: shadow, double frame, sun and hill."""
    left, top, right, bottom = 14, 12, 50, 44
    draw.rectangle(pel_box(left + 3, top + 3, right + 3, bottom + 3, s), fill=ink)
    draw.rectangle(pel_box(left, top, right, bottom, s), fill=paper, outline=ink, width=s)
    draw.rectangle(pel_box(left + 2, top + 2, right - 2, bottom - 2, s), outline=ink, width=s)
    draw.ellipse(pel_box(left + 22, top + 6, left + 30, top + 14, s), fill=ink)
    draw.polygon([(x * s, y * s) for x, y in [(left + 3, bottom - 3), (left + 12, top + 14), (left + 19, top + 21),
                                              (left + 25, top + 17), (right - 3, bottom - 8), (right - 3, bottom - 3)]],
                 fill=ink)


def drawing(s, mode, ink, paper):
    image = Image.new(mode, (SIZE * s, SIZE * s), paper)
    draw = ImageDraw.Draw(image)
    tile_wall(draw, s, ink, paper)
    framed_picture(draw, s, ink, paper)
    draw.rectangle(pel_box(0, 0, SIZE - 1, SIZE - 1, s), outline=ink, width=s)
    return image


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
    icon = drawing(1, "1", BLACK, WHITE)
    masked = Image.new("1", (SIZE, 2 * SIZE), BLACK)  # the mask (above) all 0: nothing transparent
    masked.paste(icon, (0, SIZE))
    write_core_bmp_1bit(os.path.join(HERE, "icon.bmp"), masked)
    grey = drawing(16, "L", 0, 255).resize((256, 256), Image.LANCZOS)
    master = Image.merge("RGBA", (grey, grey, grey, Image.new("L", grey.size, 255)))
    master.save(os.path.join(HERE, "icon_master.png"), optimize=True)


if __name__ == "__main__":
    main()
