#!/usr/bin/python3
"""Writes the fuzzers' seed corpus: small valid files of each picture format.

Usage: make_seeds.py DIR  -> DIR/bmp, DIR/tif, DIR/jpg, DIR/png, DIR/gif, DIR/webp, DIR/clipboard_import
"""
import io
import os
import struct
import sys

from PIL import Image


def picture(mode, size=(7, 5)):
    """A small picture whose pixels all differ a little."""
    width, height = size
    rgb = Image.new("RGB", size)
    rgb.putdata([((x * 37) % 256, (y * 53) % 256, ((x + y) * 29) % 256)
                 for y in range(height) for x in range(width)])
    if mode == "RGB":
        return rgb
    if mode == "P":
        return rgb.quantize(16)
    return rgb.convert(mode)


def os2_bmp(bits, width=7, height=5):
    """An OS/2 1.x BMP: 12-byte core header, 3-byte palette entries."""
    stride = ((width * bits + 31) // 32) * 4
    colours = 1 << bits if bits <= 8 else 0
    palette = b"".join(bytes(((i * 47) % 256, (i * 91) % 256, (i * 13) % 256))
                       for i in range(colours))
    rows = b"".join(bytes(((y * 17 + x) * 7) % 256 for x in range(stride))
                    for y in range(height))
    offset = 14 + 12 + len(palette)
    return (b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) +
            struct.pack("<IHHHH", 12, width, height, 1, bits) + palette + rows)


def pillow_bytes(image, format, **options):
    out = io.BytesIO()
    image.save(out, format, **options)
    return out.getvalue()


def seeds():
    yield "bmp", "os2-1bit.bmp", os2_bmp(1)
    yield "bmp", "os2-4bit.bmp", os2_bmp(4)
    yield "bmp", "os2-8bit.bmp", os2_bmp(8)
    yield "bmp", "os2-24bit.bmp", os2_bmp(24)
    yield "bmp", "win-1bit.bmp", pillow_bytes(picture("1"), "BMP")
    yield "bmp", "win-8bit.bmp", pillow_bytes(picture("P"), "BMP")
    yield "bmp", "win-grey.bmp", pillow_bytes(picture("L"), "BMP")
    yield "bmp", "win-24bit.bmp", pillow_bytes(picture("RGB"), "BMP")
    yield "tif", "grey.tif", pillow_bytes(picture("L"), "TIFF")
    yield "tif", "rgb.tif", pillow_bytes(picture("RGB"), "TIFF")
    yield "tif", "raw-grey.tif", b"MM" + bytes(range(256)) * 2
    yield "jpg", "colour.jpg", pillow_bytes(picture("RGB", (19, 11)), "JPEG", quality=80)
    yield "jpg", "grey.jpg", pillow_bytes(picture("L", (19, 11)), "JPEG", quality=80)
    yield "jpg", "progressive.jpg", pillow_bytes(picture("RGB", (19, 11)), "JPEG",
                                                 progressive=True)
    yield "jpg", "no-subsampling.jpg", pillow_bytes(picture("RGB", (9, 9)), "JPEG",
                                                    subsampling=0, quality=95)
    # The clipboard's intake: a MIME type, a newline, the value.
    yield "clipboard_import", "png-palette", b"image/png\n" + pillow_bytes(picture("P"), "PNG")
    yield "clipboard_import", "png-rgb", b"image/png\n" + pillow_bytes(picture("RGB"), "PNG")
    yield "clipboard_import", "bmp-24bit", b"image/bmp\n" + pillow_bytes(picture("RGB"), "BMP")
    yield "clipboard_import", "layer-8bit", b"application/x-pm-bitmap\n" + os2_bmp(8)
    yield "png", "rgb.png", pillow_bytes(picture("RGB"), "PNG")
    yield "png", "rgba.png", pillow_bytes(picture("RGBA"), "PNG")
    yield "png", "palette-trns.png", pillow_bytes(picture("P"), "PNG", transparency=3)
    yield "png", "grey-1bit.png", pillow_bytes(picture("1"), "PNG")
    yield "png", "grey-alpha.png", pillow_bytes(picture("LA"), "PNG")
    yield "gif", "still.gif", pillow_bytes(picture("P"), "GIF", interlace=False)
    yield "gif", "interlaced.gif", pillow_bytes(picture("P", (7, 17)), "GIF", interlace=True)
    yield "gif", "transparent.gif", pillow_bytes(picture("P"), "GIF", transparency=2)
    yield "gif", "animation.gif", pillow_bytes(picture("P"), "GIF", save_all=True,
                                               append_images=[picture("L").convert("P")],
                                               duration=50)
    yield "webp", "lossy.webp", pillow_bytes(picture("RGB", (19, 11)), "WEBP", quality=60)
    yield "webp", "lossy-alpha.webp", pillow_bytes(picture("RGBA", (19, 11)), "WEBP", quality=60)
    yield "webp", "lossless.webp", pillow_bytes(picture("RGB"), "WEBP", lossless=True)
    yield "webp", "lossless-alpha.webp", pillow_bytes(picture("RGBA"), "WEBP", lossless=True)
    yield "webp", "animation.webp", pillow_bytes(picture("RGBA"), "WEBP", save_all=True,
                                                 append_images=[picture("RGB")], lossless=True)
    yield "png", "grey-16bit.png", pillow_bytes(picture("I").point(lambda v: v * 257).convert("I;16"), "PNG")


def main():
    root = sys.argv[1]
    for kind, name, data in seeds():
        os.makedirs(os.path.join(root, kind), exist_ok=True)
        with open(os.path.join(root, kind, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
