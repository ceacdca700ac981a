#!/usr/bin/python3
"""Pictures that store an orientation, for the loader's turn upright:

    orientation_fixtures.py write DIRECTORY
    orientation_fixtures.py turn LIST

write: for each format (JPEG with EXIF in APP1, PNG with eXIf, WebP with an
EXIF chunk, TIFF with tag 274: uncompressed and LZW in Intel order,
uncompressed big-endian) the same stored pels as plain.EXT without any
orientation and as oN.EXT with orientation N (1 to 8), and files whose
EXIF block is damaged (offsets past its end, a directory count past its
end, the tag of another type, values 0 and 9, a block cut short), which
must load as plain.EXT does, or as the entries they hold say.
DIRECTORY/manifest.txt lists "FILE PLAIN ORIENTATION" a line.

turn: LIST holds "STORED.pgm N UPRIGHT.pgm" lines; Pillow's exif_transpose
turns each stored picture as orientation N says and writes it upright.
"""
import os
import struct
import subprocess
import sys

from PIL import Image, ImageOps

WIDTH, HEIGHT = 29, 17


def picture():
    """No symmetry: each turn gives other pels."""
    image = Image.new("RGB", (WIDTH, HEIGHT))
    image.putdata([((x * 9) % 256, (y * 15) % 256, 200 if x < 4 and y < 3 else (x * y) % 256)
                   for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def exif_block(orientation):
    exif = Image.Exif()
    exif[0x0112] = orientation
    return exif.tobytes()  # with its "Exif\0\0" prefix


def tiff_ifd(entries, byte_order=b"II", ifd_offset=8, count=None):
    """A TIFF structure of one directory of (tag, type, count, value) entries."""
    e = "<" if byte_order == b"II" else ">"
    body = struct.pack(e + "H", len(entries) if count is None else count)
    for tag, kind, n, value in entries:
        if kind == 3:
            body += struct.pack(e + "HHIHH", tag, kind, n, value, 0)
        else:
            body += struct.pack(e + "HHII", tag, kind, n, value)
    body += struct.pack(e + "I", 0)
    return byte_order + struct.pack(e + "HI", 42, ifd_offset) + body


# Damaged blocks and the orientation each gives: none, but for a directory
# whose count runs past the block, whose entries that the block holds are
# read.
DAMAGED = {
    "ifd-past-end": (tiff_ifd([(0x0112, 3, 1, 6)], ifd_offset=5000), 1),
    "count-past-end": (tiff_ifd([(0x0112, 3, 1, 6)], count=0xFFFF), 6),
    "tag-as-long": (tiff_ifd([(0x0112, 4, 1, 6)]), 1),
    "value-0": (tiff_ifd([(0x0112, 3, 1, 0)]), 1),
    "value-9": (tiff_ifd([(0x0112, 3, 1, 9)]), 1),
    "cut-short": (tiff_ifd([(0x0112, 3, 1, 6)])[:12], 1),
    "not-tiff": (b"XX\x00*garbage block", 1),
    "big-endian-6-array-past-end": (tiff_ifd([(0x0112, 3, 4000, 6)], byte_order=b"MM"), 1),
}


def save(image, path, ext, orientation=None, exif=None):
    if orientation is not None:
        exif = exif_block(orientation)
    options = {}
    if ext == "jpg":
        options = {"quality": 95}
    elif ext == "webp":
        options = {"lossless": True}
    if ext in ("tif", "lzw.tif", "be.tif"):
        info = {274: orientation} if orientation is not None else {}
        image.save(path, "TIFF", tiffinfo=info, compression="tiff_lzw" if ext == "lzw.tif" else None)
        if ext == "be.tif":  # the same in big-endian order
            subprocess.run(["tiffcp", "-B", path, path + ".be"], check=True)
            os.replace(path + ".be", path)
        return
    if exif is not None:
        options["exif"] = exif
    image.save(path, {"jpg": "JPEG", "png": "PNG", "webp": "WEBP"}[ext], **options)


def write(directory):
    image = picture()
    lines = []
    for ext in ("jpg", "png", "webp", "tif", "lzw.tif", "be.tif"):
        plain = f"plain.{ext}"
        save(image, os.path.join(directory, plain), ext)
        for n in range(1, 9):
            name = f"o{n}.{ext}"
            save(image, os.path.join(directory, name), ext, orientation=n)
            lines.append(f"{name} {plain} {n}\n")
        if ext.endswith("tif"):
            continue
        for what, (block, orientation) in DAMAGED.items():
            name = f"{what}.{ext}"
            prefixed = block if ext == "webp" else b"Exif\x00\x00" + block
            save(image, os.path.join(directory, name), ext, exif=prefixed)
            lines.append(f"{name} {plain} {orientation}\n")
    with open(os.path.join(directory, "manifest.txt"), "w") as f:
        f.writelines(lines)


def turn(listing):
    with open(listing) as f:
        for line in f:
            stored, orientation, upright = line.split()
            image = Image.open(stored)
            image.getexif()[0x0112] = int(orientation)
            ImageOps.exif_transpose(image).save(upright)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        turn(sys.argv[2])
