#!/usr/bin/python3
"""Writes the fuzzers' seed corpus: small valid files of each picture format.

Usage: make_seeds.py DIR  -> DIR/bmp, DIR/tif, DIR/jpg, DIR/png, DIR/gif, DIR/webp, DIR/clipboard_import
"""
import io
import os
import struct
import sys

import subprocess
import tempfile

from PIL import Image

# The forms the readers' tests write, as seeds too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "readers"))
import bmp_form_fixtures as bmpforms  # noqa: E402
import orientation_fixtures as orientations  # noqa: E402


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


def bmp_form_seeds():
    """RLE runs, deltas and early ends; colour masks of several widths and
    alpha; rows from the top."""
    for bits, compression in ((8, 1), (4, 2)):
        for rows, end, name in ((bmpforms.HEIGHT, True, "whole"), (bmpforms.HEIGHT - 3, False, "cut")):
            data = bmpforms.rle_bytes(bmpforms.rle_ops(bits, rows), bits, end)
            header = bmpforms.info_header(40, bmpforms.WIDTH, bmpforms.HEIGHT, bits, compression, len(data))
            yield f"rle{bits}-{name}.bmp", bmpforms.bmp_file(header, b"", bmpforms.palette_of(bits), data)
    # Runs past their row and moves past the picture.
    overrun = bytes((200, 7, 0, 2, 255, 255, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 1))
    yield "rle8-overrun.bmp", bmpforms.bmp_file(bmpforms.info_header(40, 5, 3, 8, 1, len(overrun)), b"",
                                                bmpforms.palette_of(8), overrun)
    with tempfile.TemporaryDirectory() as d:
        for name, bits, compression, header_size, masks, top_down in bmpforms.DEEP_FORMS:
            path = os.path.join(d, name)
            bmpforms.write_deep(path, bits, compression, header_size, masks, top_down, False)
            with open(path, "rb") as f:
                yield name, f.read()
    for bits in (1, 4, 8):
        rows = [[(x + y) % (1 << bits) for x in range(7)] for y in range(5)]
        data = b"".join(bmpforms.pack_row(r, bits) for r in rows)
        yield f"top-down{bits}.bmp", bmpforms.bmp_file(bmpforms.info_header(40, 7, -5, bits, 0, len(data)), b"",
                                                       bmpforms.palette_of(bits), data)


def converted(image, suffix, command):
    """The bytes of image saved with Pillow and converted by a tool."""
    with tempfile.TemporaryDirectory() as d:
        source, target = os.path.join(d, "in" + suffix), os.path.join(d, "out.tif")
        image.save(source)
        subprocess.run([c.replace("IN", source).replace("OUT", target) for c in command], check=True)
        with open(target, "rb") as f:
            return f.read()


def tiff_form_seeds():
    """Big-endian files (strips, tiles, LZW, 16 bits), palette, planes,
    uncompressed tiles, and MM files that are no TIFF."""
    rgb = picture("RGB", (19, 11))
    yield "be-strips.tif", converted(rgb, ".tif", ["tiffcp", "-B", "IN", "OUT"])
    yield "be-tiles-lzw.tif", converted(rgb, ".tif", ["tiffcp", "-B", "-t", "-w", "16", "-l", "16",
                                                      "-c", "lzw", "IN", "OUT"])
    yield "be16.tif", converted(rgb, ".png", ["/usr/bin/convert", "IN", "-depth", "16", "-define",
                                              "tiff:endian=msb", "OUT"])
    yield "planes.tif", converted(rgb, ".tif", ["tiffcp", "-p", "separate", "IN", "OUT"])
    yield "tiles.tif", converted(rgb, ".tif", ["tiffcp", "-t", "-w", "16", "-l", "16", "IN", "OUT"])
    yield "palette.tif", pillow_bytes(picture("P"), "TIFF")
    yield "mm-directory-past-end.tif", b"MM\x00*\x7F\xFF\xFF\xF0" + bytes(range(256)) * 2
    yield "mm-bad-directory.tif", b"MM\x00*\x00\x00\x00\x08\x00\x02\x01\x01\x00\x0D" + bytes(500)


def orientation_seeds():
    """EXIF blocks with every orientation and damaged ones, in each format
    that keeps one; TIFF's tag 274."""
    image = orientations.picture()
    blocks = [(f"o{n}", orientations.exif_block(n)) for n in range(1, 9)]
    blocks += [(what, b"Exif\x00\x00" + block) for what, (block, _) in orientations.DAMAGED.items()]
    with tempfile.TemporaryDirectory() as d:
        for kind in ("jpg", "png", "webp"):
            for what, block in blocks:
                path = os.path.join(d, f"{what}.{kind}")
                orientations.save(image, path, kind, exif=block)
                with open(path, "rb") as f:
                    yield kind, f"exif-{what}.{kind}", f.read()
        for n in (5, 6, 7, 8):
            for ext in ("tif", "lzw.tif"):
                path = os.path.join(d, f"o{n}.{ext}")
                orientations.save(image, path, ext, orientation=n)
                with open(path, "rb") as f:
                    yield "tif", f"orientation{n}.{ext}", f.read()


def recoded_jpeg(image, *jpegtran, **options):
    """Pillow's JPEG of image, recoded by jpegtran with the options given."""
    return subprocess.run(["/usr/bin/jpegtran", *jpegtran], input=pillow_bytes(image, "JPEG", **options),
                          capture_output=True, check=True).stdout


def animation_on_canvas(width, height, lossless):
    """A two-frame animation of 5 x 3 frames, its canvas widened to width x
    height, so that the first frame covers only part of it."""
    frames = [picture("RGBA", (5, 3)), picture("RGBA", (5, 3)).transpose(Image.Transpose.ROTATE_180)]
    data = bytearray(pillow_bytes(frames[0], "WEBP", save_all=True, append_images=frames[1:],
                                  lossless=lossless, quality=50, duration=40))
    at = data.index(b"VP8X")
    data[at + 12:at + 15] = (width - 1).to_bytes(3, "little")
    data[at + 15:at + 18] = (height - 1).to_bytes(3, "little")
    return bytes(data)


def bounded_path_seeds():
    """Arithmetic-coded and CMYK JPEG, TIFF in every compression libtiff
    has (and the forms read a row at a time), animations whose first frame
    lies on a larger canvas."""
    rgb = picture("RGB", (19, 11))
    yield "jpg", "arithmetic.jpg", recoded_jpeg(rgb, "-arithmetic")
    yield "jpg", "arithmetic-progressive.jpg", recoded_jpeg(rgb, "-arithmetic", "-progressive")
    yield "jpg", "cmyk.jpg", pillow_bytes(rgb.convert("CMYK"), "JPEG", quality=80)
    yield "jpg", "cmyk-arithmetic.jpg", recoded_jpeg(rgb.convert("CMYK"), "-arithmetic")
    for codec in ("lzw", "zip", "packbits", "jpeg", "zstd", "lzma", "webp", "lerc"):
        yield "tif", f"rgb-{codec}.tif", converted(rgb, ".tif", ["tiffcp", "-c", codec, "IN", "OUT"])
    bilevel = picture("1", (19, 11))
    for codec in ("g3", "g3:2d", "g4", "jbig"):
        yield "tif", f"bilevel-{codec.replace(':', '-')}.tif", converted(bilevel, ".tif",
                                                                         ["tiffcp", "-c", codec, "IN", "OUT"])
    yield "tif", "grey-one-strip-lzw.tif", converted(picture("L", (19, 11)), ".tif",
                                                     ["tiffcp", "-c", "lzw", "-r", "11", "IN", "OUT"])
    yield "tif", "palette4-lzw.tif", converted(picture("P").quantize(16), ".tif",
                                               ["tiffcp", "-c", "lzw", "IN", "OUT"])
    yield "webp", "animation-lossless-on-canvas.webp", animation_on_canvas(11, 9, True)
    yield "webp", "animation-lossy-on-canvas.webp", animation_on_canvas(11, 9, False)


def seeds():
    yield from bounded_path_seeds()
    for name, data in bmp_form_seeds():
        yield "bmp", name, data
    for name, data in tiff_form_seeds():
        yield "tif", name, data
    yield from orientation_seeds()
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
