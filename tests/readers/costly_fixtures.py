#!/usr/bin/python3
"""Writes small files that declare huge pictures, each in a form that once
cost seconds and gigabytes to load or to fail:

    costly_fixtures.py DIRECTORY

Each file is written as DIRECTORY/NAME. Pillow writes the small pictures the
lying files start from, jpegtran their arithmetic coding, zstd and xz the
TIFF strips; the PNG, GIF, TIFF and WebP headers and streams are written
here.
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from PIL import Image


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def flat_png(width, height, bits, colour_type):
    """A PNG whose rows are all zero, deflated: a palette picture of two
    colours (colour type 3) or a black RGB one (2)."""
    samples = 3 if colour_type == 2 else 1
    row = b"\0" * (1 + (width * bits * samples + 7) // 8)
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    palette = png_chunk(b"PLTE", bytes((20, 120, 220, 250, 240, 10))) if colour_type == 3 else b""
    return (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bits, colour_type, 0, 0, 0)) +
            palette + png_chunk(b"IDAT", data) + png_chunk(b"IEND", b""))


def lzw_of_one_colour(pels):
    """A GIF LZW stream (8-bit codes) of pels pels of index 0, as an encoder
    writes it: each code the longest string of the table, one pel longer
    than the last, and a clear code whenever the table is full. Code widths
    follow the decoder's count of the codes it has read."""
    clear, end = 256, 257
    out, held, bits = bytearray(), 0, 0
    state = {"running": 258, "width": 9, "most": 512}

    def put(code):
        nonlocal held, bits
        held |= code << bits
        bits += state["width"]
        while bits >= 8:
            out.append(held & 0xFF)
            held >>= 8
            bits -= 8
        if state["running"] < 4097:
            state["running"] += 1
            if state["running"] > state["most"] and state["width"] < 12:
                state["most"] <<= 1
                state["width"] += 1
        if code == clear:
            state.update(running=258, width=9, most=512)

    put(clear)
    next_code, covered = 258, 0
    while covered < pels:
        # The table holds runs of 1 to next_code - 257 pels.
        run = min(next_code - 257, pels - covered)
        put(0 if run == 1 else 256 + run)
        covered += run
        next_code += 1
        if next_code == 4096:
            put(clear)
            next_code = 258
    put(end)
    if bits:
        out.append(held & 0xFF)
    return bytes(out)


def gif_of_one_colour(width, height):
    data = lzw_of_one_colour(width * height)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    palette = bytes(range(256)) * 3
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette +
            b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\0;")


def tiff(width, height, tags, strips):
    """A little-endian TIFF: the strips' data, then the directory. tags maps
    tag -> (type, values); strips is a list of byte strings (the same one
    may appear many times: it is written once)."""
    data, offsets, counts, placed = b"", [], [], {}
    for strip in strips:
        if id(strip) not in placed:
            placed[id(strip)] = 8 + len(data)
            data += strip
        offsets.append(placed[id(strip)])
        counts.append(len(strip))
    tags = dict(tags)
    tags[256] = (4, [width])
    tags[257] = (4, [height])
    tags[273] = (4, offsets)
    tags[279] = (4, counts)
    extra_at = 8 + len(data) + 2 + 12 * len(tags) + 4
    directory, extra = struct.pack("<H", len(tags)), b""
    for tag in sorted(tags):
        kind, values = tags[tag]
        packed = b"".join(struct.pack("<H" if kind == 3 else "<I", v) for v in values)
        if len(packed) <= 4:
            field = packed.ljust(4, b"\0")
        else:
            field = struct.pack("<I", extra_at + len(extra))
            extra += packed
        directory += struct.pack("<HHI", tag, kind, len(values)) + field
    return b"II*\0" + struct.pack("<I", 8 + len(data)) + data + directory + b"\0\0\0\0" + extra


def compressed_rgb_tiff(width, height, compression, command, size=0):
    """An RGB TIFF of black strips of 64 rows, every strip the same data,
    padded to size bytes."""
    rows = 64
    strip = subprocess.run(command, input=bytes(3 * width * rows), capture_output=True, check=True).stdout
    strips = [strip] * ((height + rows - 1) // rows)
    data = tiff(width, height, {258: (3, [8, 8, 8]), 259: (3, [compression]), 262: (3, [2]),
                                277: (3, [3]), 278: (4, [rows])}, strips)
    return data + bytes(max(0, size - len(data)))


def group4_tiff(width, height):
    """A white Group 4 picture: each row the same as the one above, one bit."""
    return tiff(width, height, {258: (3, [1]), 259: (3, [4]), 262: (3, [0]), 278: (4, [height])},
                [b"\xff" * ((height + 7) // 8)])


def jpeg(mode, width, height, *jpegtran):
    """A 16 x 16 JPEG from Pillow, recoded by jpegtran, its frame declaring
    width x height."""
    out = io.BytesIO()
    Image.linear_gradient("L").resize((16, 16)).convert(mode).save(out, "JPEG", quality=90)
    data = bytearray(subprocess.run(["/usr/bin/jpegtran", *jpegtran], input=out.getvalue(),
                                    capture_output=True, check=True).stdout)
    for i in range(len(data) - 9):
        if data[i] == 0xFF and data[i + 1] in (0xC0, 0xC1, 0xC2, 0xC9, 0xCA):
            struct.pack_into(">HH", data, i + 5, height, width)
            break
    return bytes(data)


def webp(options, mode="RGB", size=(1, 1)):
    out = io.BytesIO()
    Image.new(mode, size, (90, 140, 200) if mode == "RGB" else (90, 140, 200, 255)).save(out, "WEBP", **options)
    return bytearray(out.getvalue())


def lossless_webp(width, height):
    """A one-colour lossless WebP: no bits a pel, whatever its size."""
    data = webp({"lossless": True})
    bits = struct.unpack_from("<I", data, 21)[0]
    struct.pack_into("<I", data, 21, (bits & 0xF0000000) | (width - 1) | ((height - 1) << 14))
    return bytes(data)


def animated_webp(width, height):
    """A two-frame animation of 1 x 1 frames on a canvas of width x height."""
    frames = [Image.new("RGBA", (1, 1), (200, 10, 10, 255)), Image.new("RGBA", (1, 1), (10, 10, 200, 255))]
    out = io.BytesIO()
    frames[0].save(out, "WEBP", save_all=True, append_images=frames[1:], lossless=True, duration=50)
    data = bytearray(out.getvalue())
    at = data.index(b"VP8X")
    data[at + 12:at + 15] = (width - 1).to_bytes(3, "little")
    data[at + 15:at + 18] = (height - 1).to_bytes(3, "little")
    return bytes(data)


def files():
    yield "palette1-32767.png", flat_png(32767, 32767, 1, 3)
    yield "palette1-23000.png", flat_png(23000, 23000, 1, 3)
    yield "palette1-8000.png", flat_png(8000, 8000, 1, 3)
    yield "rgb-6000x4000.png", flat_png(6000, 4000, 8, 2)
    yield "lzw-32767.gif", gif_of_one_colour(32767, 32767)
    yield "lzw-8000.gif", gif_of_one_colour(8000, 8000)
    yield "zstd-32767.tif", compressed_rgb_tiff(32767, 32767, 50000, ["/usr/bin/zstd", "-19", "-c"], 100 << 10)
    yield "lzma-32767.tif", compressed_rgb_tiff(32767, 32767, 34925, ["/usr/bin/xz", "-9", "-c"], 477 << 10)
    yield "zstd-4000.tif", compressed_rgb_tiff(4000, 4000, 50000, ["/usr/bin/zstd", "-19", "-c"])
    yield "zstd-6000x4000.tif", compressed_rgb_tiff(6000, 4000, 50000, ["/usr/bin/zstd", "-19", "-c"], 4 << 10)
    yield "group4-23000.tif", group4_tiff(23000, 23000)
    yield "group4-12000.tif", group4_tiff(12000, 12000)
    yield "arithmetic-cmyk-32767.jpg", jpeg("CMYK", 32767, 32767, "-arithmetic")
    yield "arithmetic-23000.jpg", jpeg("RGB", 23000, 23000, "-arithmetic")
    yield "arithmetic-progressive-23000.jpg", jpeg("RGB", 23000, 23000, "-arithmetic", "-progressive")
    yield "animation-23000.webp", animated_webp(23000, 23000)
    yield "animation-8000.webp", animated_webp(8000, 8000)
    yield "lossless-16383.webp", lossless_webp(16383, 16383)
    yield "lossless-4000.webp", lossless_webp(4000, 4000)


def main():
    directory = sys.argv[1]
    wanted = set(sys.argv[2:])
    for name, data in files():
        if not wanted or name in wanted:
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)


main()
