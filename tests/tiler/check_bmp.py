#!/usr/bin/python3
"""Checks an 8-bit OS/2 1.x BMP file the tiler wrote, with Pillow as the
independent reader, against the pels and colour table it should hold.

  check_bmp.py FILE WIDTH HEIGHT PELS COLOURS

PELS holds WIDTH x HEIGHT bytes, bottom row first; COLOURS 768 bytes of
(blue, green, red). Prints what differs and exits 1, or exits 0.
"""
import os
import struct
import sys

from PIL import Image


def main():
    path, width, height, pels_path, colours_path = sys.argv[1:6]
    width, height = int(width), int(height)
    with open(path, "rb") as f:
        data = f.read()
    with open(pels_path, "rb") as f:
        pels = f.read()
    with open(colours_path, "rb") as f:
        colours = f.read()
    problems = []
    stride = (width + 3) // 4 * 4
    size = 794 + stride * height
    magic, size_field, hot_x, hot_y, offset = struct.unpack_from("<2sIHHI", data, 0)
    header_size, cx, cy, planes, bits = struct.unpack_from("<IHHHH", data, 14)
    expected = {"magic": (magic, b"BM"), "size field": (size_field, size), "file length": (len(data), size),
                "hotspot": ((hot_x, hot_y), (0, 0)), "bits offset": (offset, 794),
                "header size": (header_size, 12), "width": (cx, width), "height": (cy, height),
                "planes": (planes, 1), "bits per pel": (bits, 8)}
    for name, (got, want) in expected.items():
        if got != want:
            problems.append(f"{name}: {got!r}, expected {want!r}")
    if data[26:794] != colours:
        problems.append("colour table differs")
    image = Image.open(path)
    if image.format != "BMP" or image.mode != "P" or image.size != (width, height):
        problems.append(f"Pillow reads {image.format} {image.mode} {image.size}")
    else:
        palette = image.getpalette()[:768]
        bgr = bytes(v for i in range(256) for v in (palette[3 * i + 2], palette[3 * i + 1], palette[3 * i]))
        if bgr != colours:
            problems.append("Pillow's palette differs from the colour table")
        top_down = b"".join(pels[(height - 1 - y) * width:(height - y) * width] for y in range(height))
        if image.tobytes() != top_down:
            problems.append("Pillow's pels differ")
        for y in range(height):
            padding = data[794 + y * stride + width:794 + (y + 1) * stride]
            if padding != b"\0" * (stride - width):
                problems.append(f"row {y} padding is {padding!r}")
                break
    if problems:
        print(f"{os.path.basename(path)}: " + "; ".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
