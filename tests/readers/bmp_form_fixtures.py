#!/usr/bin/python3
"""Writes BMP files in the forms beyond uncompressed bottom-up ones, each with
a reference picture that the loader must turn into the same bitmap:

    bmp_form_fixtures.py DIRECTORY

Palette forms (RLE8, RLE4, rows from the top at 1, 4 and 8 bits) come with
NAME.ref.bmp, an uncompressed bottom-up BMP of the same depth and colour
table holding another decoder's reading of the form: ImageMagick's for the
RLE files (pels that a delta or an early end passes over are palette entry
0, black here), Pillow's for the others. Deeper forms (16, 24 and 32 bits,
colour masks of several widths, alpha) come with NAME.ref.png, the pels
this script computes from the masks (scaled to 8 bits with rounding),
alpha kept for the loader to composite; ImageMagick's reading of each must
agree within the one step by which bit replication and rounding may differ,
and Pillow's, where it reads the form, as well. Forms that must fail have
"-" as their reference. DIRECTORY/manifest.txt lists "FILE REFERENCE" a line.
"""
import os
import struct
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from format_fixtures import pack_bits  # noqa: E402

WIDTH, HEIGHT = 37, 23
CONVERT = "/usr/bin/convert"


def palette_of(bits):
    """Distinct colours, none grey (so Pillow keeps the palette), black first."""
    colours = [(0, 0, 0)]
    for i in range(1, 1 << bits):
        colours.append(((i * 37) % 256, (i * 91 + 40) % 256, (i * 151 + 7) % 256 | 1))
    assert len(set(colours)) == len(colours)
    return colours


def info_header(size, width, height, bits, compression, data_bytes, colours_used=0, masks=(0, 0, 0, 0)):
    head = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, data_bytes,
                       2835, 2835, colours_used, 0)
    if size >= 52:
        head += struct.pack("<III", *masks[:3])
    if size >= 56:
        head += struct.pack("<I", masks[3])
    if size >= 108:
        head += b"BGRs" + bytes(36) + bytes(12)
    if size >= 124:
        head += bytes(16)
    assert len(head) == size
    return head


def bmp_file(header, extra, palette, data):
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + len(header) + len(extra) + len(table)
    return (b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + extra + table + data)


def pack_row(indices, bits):
    """One BMP row: the pels packed, padded to 4 bytes."""
    out = pack_bits(indices, bits)
    return out + bytes(-len(out) % 4)


def write_palette_reference(path, bits, palette, rows):
    """rows: indices, the top row first."""
    data = b"".join(pack_row(r, bits) for r in reversed(rows))
    header = info_header(40, len(rows[0]), len(rows), bits, 0, len(data))
    with open(path, "wb") as f:
        f.write(bmp_file(header, b"", palette, data))


def magick_rgb(path):
    """ImageMagick's reading of a file: (width, height, red-green-blue bytes)."""
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    data = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), data


def magick_indices(path, palette):
    width, height, data = magick_rgb(path)
    lookup = {c: i for i, c in enumerate(palette)}
    pels = [lookup[tuple(data[3 * i:3 * i + 3])] for i in range(width * height)]
    return [pels[y * width:(y + 1) * width] for y in range(height)]


# ---- RLE ------------------------------------------------------------------

def rle_ops(bits, rows):
    """The operations of the first rows of an RLE picture, the bottom row
    first: runs, absolute groups of odd and even length, a delta, a line
    ended early; the last three rows are black runs."""
    top = (1 << bits) - 1
    ops = []
    for y in range(rows):
        x = 0
        if y >= HEIGHT - 3:
            ops += [("run", WIDTH, (0, 0)), ("eol",)]
            continue
        if y == 5:
            ops += [("run", 10, (3, 4)), ("delta", 6, 2)]  # skips the rest of 5, all of 6
            continue
        if y == 7:
            x = 16  # goes on after the delta from row 5
        if y == 9:
            ops += [("run", 20, (5, 6)), ("eol",)]  # the line ends early
            continue
        while x < WIDTH:
            left = WIDTH - x
            if (x + y) % 3 == 0 and left >= 3:
                n = min(left, 3 + (x + y) % 6)  # 3 to 8 pels, odd and even
                ops.append(("abs", [(x * 7 + y * 5 + k) % top + 1 for k in range(n)]))
            else:
                n = min(left, 1 + (x * 3 + y) % 9)
                ops.append(("run", n, ((x + y) % top + 1, (x * 2 + y) % top + 1)))
            x += n
        ops.append(("eol",))
    return ops


def rle_bytes(ops, bits, end):
    out = bytearray()
    for op in ops:
        if op[0] == "run":
            value = op[2][0] if bits == 8 else (op[2][0] << 4) | op[2][1]
            out += bytes((op[1], value))
        elif op[0] == "abs":
            values = op[1]
            if bits == 8:
                body = bytes(values)
            else:
                padded = values + [0] * (len(values) % 2)
                body = bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2))
            out += bytes((0, len(values))) + body + bytes(len(body) % 2)
        elif op[0] == "delta":
            out += bytes((0, 2, op[1], op[2]))
        else:
            out += bytes((0, 0))
    if end:
        out += bytes((0, 1))
    return bytes(out)


def rle_forms(directory, forms):
    """Each picture whole (judged by ImageMagick), and ended early by an end
    of bitmap and by the end of the file, which must show black where the
    whole picture has its black runs (neither ImageMagick nor Pillow reads
    those)."""
    for bits, compression in ((8, 1), (4, 2)):
        palette = palette_of(bits)
        reference = f"rle{bits}.ref.bmp"
        for name, rows, end in ((f"rle{bits}.bmp", HEIGHT, True),
                                (f"rle{bits}-early-end.bmp", HEIGHT - 3, True),
                                (f"rle{bits}-cut.bmp", HEIGHT - 3, False)):
            data = rle_bytes(rle_ops(bits, rows), bits, end)
            header = info_header(40, WIDTH, HEIGHT, bits, compression, len(data))
            path = os.path.join(directory, name)
            with open(path, "wb") as f:
                f.write(bmp_file(header, b"", palette, data))
            if rows == HEIGHT:
                write_palette_reference(os.path.join(directory, reference), bits, palette,
                                        magick_indices(path, palette))
            forms.append((name, reference))


# ---- Rows from the top, palette depths ------------------------------------

def top_down_forms(directory, forms):
    for bits in (1, 4, 8):
        palette = palette_of(bits)
        top = (1 << bits) - 1
        rows = [[(x * 5 + y * 3) % (top + 1) for x in range(WIDTH)] for y in range(HEIGHT)]
        data = b"".join(pack_row(r, bits) for r in rows)
        name = f"top-down{bits}.bmp"
        path = os.path.join(directory, name)
        with open(path, "wb") as f:
            f.write(bmp_file(info_header(40, WIDTH, -HEIGHT, bits, 0, len(data)), b"", palette, data))
        picture = Image.open(path)
        assert picture.mode == "P", picture.mode
        pels = list(picture.getdata())
        read = [pels[y * WIDTH:(y + 1) * WIDTH] for y in range(HEIGHT)]
        assert read == rows
        reference = name.replace(".bmp", ".ref.bmp")
        write_palette_reference(os.path.join(directory, reference), bits, palette, read)
        forms.append((name, reference))


# ---- Deeper forms ---------------------------------------------------------

def scaled(value, mask):
    if mask == 0:
        return 0
    low = (mask & -mask).bit_length() - 1
    top = mask >> low
    return (((value & mask) >> low) * 255 + top // 2) // top


def pel_value(x, y, bits):
    """Pels that reach every bit of every mask."""
    return (x * 2654435761 + y * 40503 + (x * y) * 977) % (1 << bits)


# name, bits, compression, header size, masks (r, g, b, a) or None for the
# defaults, rows from the top, whether alpha applies
DEEP_FORMS = [
    ("rgb555.bmp", 16, 0, 40, None, False),
    ("rgb565.bmp", 16, 3, 40, (0xF800, 0x07E0, 0x001F, 0), False),
    ("argb4444.bmp", 16, 6, 40, (0x0F00, 0x00F0, 0x000F, 0xF000), False),
    ("argb1555-v5.bmp", 16, 3, 124, (0x7C00, 0x03E0, 0x001F, 0x8000), False),
    ("rgb332.bmp", 16, 3, 40, (0x00E0, 0x001C, 0x0003, 0), False),
    ("rgb-wide.bmp", 16, 3, 52, (0x01, 0x7E, 0xFF80, 0), False),
    ("rgb24-top-down.bmp", 24, 0, 40, None, True),
    ("xrgb32.bmp", 32, 0, 40, None, False),
    ("xrgb32-top-down.bmp", 32, 0, 40, None, True),
    ("rgb565-top-down.bmp", 16, 3, 40, (0xF800, 0x07E0, 0x001F, 0), True),
    ("argb32-v5.bmp", 32, 3, 124, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), False),
    ("argb32-v4-rgb.bmp", 32, 0, 108, (0, 0, 0, 0xFF000000), False),
    ("rgba32-alpha-bitfields.bmp", 32, 6, 40, (0xFF000000, 0xFF0000, 0xFF00, 0xFF), False),
    ("rgb101010.bmp", 32, 3, 40, (0x3FF00000, 0xFFC00, 0x3FF, 0), False),
    ("argb32-zero-alpha.bmp", 32, 3, 124, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), False),
]


def masks_of(bits, compression, masks):
    if compression == 0 and bits == 16:
        return (0x7C00, 0x03E0, 0x001F, 0)
    if compression == 0:
        return (0xFF0000, 0xFF00, 0xFF, masks[3] if masks else 0)
    return masks


def write_deep(path, bits, compression, header_size, masks, top_down, zero_alpha):
    used = masks_of(bits, compression, masks)
    rows, pels = [], []
    for y in range(HEIGHT):
        row, values = bytearray(), []
        for x in range(WIDTH):
            v = pel_value(x, y, bits)
            if zero_alpha:
                v &= ~used[3]
            values.append(v)
            row += v.to_bytes(bits // 8, "little")
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
        pels.append(values)
    data = b"".join(rows if top_down else reversed(rows))
    extra = b""
    if header_size == 40 and compression == 3:
        extra = struct.pack("<III", *masks[:3])
    if header_size == 40 and compression == 6:
        extra = struct.pack("<IIII", *masks)
    header = info_header(header_size, WIDTH, -HEIGHT if top_down else HEIGHT, bits, compression,
                         len(data), masks=masks or (0, 0, 0, 0))
    with open(path, "wb") as f:
        f.write(bmp_file(header, extra, [], data))
    alpha = used[3] != 0 and not zero_alpha
    colours = [[tuple(scaled(v, m) for m in used[:3]) + ((scaled(v, used[3]),) if alpha else ())
                for v in row] for row in pels]
    return colours, alpha


def check_other_readings(path, colours, compression, masks):
    """ImageMagick's and Pillow's readings of the colours, where they read
    the form. ImageMagick widens only 5- to 8-bit masks to the full range, so
    its reading of other widths is not compared; neither reads
    BI_ALPHABITFIELDS. Such forms are judged by this script's mask reading
    alone."""
    wanted = [p[:3] for row in colours for p in row]
    compared = [k for k in range(3) if 5 <= bin(masks[k]).count("1") <= 8]
    readings = 0
    try:
        width, height, data = magick_rgb(path)
        readings += 1 if compared else 0
        assert (width, height) == (WIDTH, HEIGHT)
        for i, c in enumerate(wanted):
            assert all(abs(data[3 * i + k] - c[k]) <= 1 for k in compared), (path, i, data[3 * i:3 * i + 3], c)
    except subprocess.CalledProcessError:
        pass
    try:
        picture = Image.open(path)
        picture.load()
        readings += 1
        close = all(abs(a - b) <= 1 for p, q in zip(picture.convert("RGB").getdata(), wanted) for a, b in zip(p, q))
        assert close, path
    except OSError:
        pass
    return readings


def deep_forms(directory, forms):
    for name, bits, compression, header_size, masks, top_down in DEEP_FORMS:
        path = os.path.join(directory, name)
        colours, alpha = write_deep(path, bits, compression, header_size, masks, top_down,
                                    "zero-alpha" in name)
        check_other_readings(path, colours, compression, masks_of(bits, compression, masks))
        picture = Image.new("RGBA" if alpha else "RGB", (WIDTH, HEIGHT))
        picture.putdata([p for row in colours for p in row])
        reference = name.replace(".bmp", ".ref.png")
        picture.save(os.path.join(directory, reference))
        forms.append((name, reference))


def failing_forms(directory, forms):
    """Masks that are not one run of bits, or reach past the pel."""
    for name, bits, masks in (("mask-gap.bmp", 16, (0xF00F, 0x07E0, 0x0010, 0)),
                              ("mask-past-pel.bmp", 16, (0x1F0000, 0x07E0, 0x001F, 0))):
        write_deep(os.path.join(directory, name), bits, 3, 52, masks, False, False)
        forms.append((name, "-"))


def main():
    directory = sys.argv[1]
    forms = []
    rle_forms(directory, forms)
    top_down_forms(directory, forms)
    deep_forms(directory, forms)
    failing_forms(directory, forms)
    with open(os.path.join(directory, "manifest.txt"), "w") as f:
        for name, reference in forms:
            f.write(f"{name} {reference}\n")


if __name__ == "__main__":
    main()
