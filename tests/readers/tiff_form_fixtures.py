#!/usr/bin/python3
"""Writes TIFF files in the forms that libtiff reads for the loader, each
with a reference picture that the loader must turn into the same bitmap:

    tiff_form_fixtures.py DIRECTORY

Big-endian files (strips, tiles, LZW, 16 bits a sample), and files in
Intel order that the uncompressed reader would misread (a palette, white as
zero, separate planes) or refused (uncompressed tiles). Colour forms come
with colour.png, grey ones with grey.tif (uncompressed, Intel order). tiffcp
and ImageMagick write the forms; libtiff's tool tiff2rgba must read each as
its reference's pels exactly. 16-bit CMYK forms (strips, tiles, separate
planes, big-endian LZW) come with cmyk8.tif, the 8-bit picture of the same
inks, which ImageMagick must read the same. DIRECTORY/manifest.txt lists "FILE REFERENCE" a
line.
"""
import os
import struct
import subprocess
import sys

from PIL import Image

SIZE = (61, 45)
CONVERT = "/usr/bin/convert"


def rgb_of(path):
    """The red-green-blue pels of a file: for a TIFF, those libtiff's own
    tool tiff2rgba converts it to."""
    if path.endswith(".tif"):
        subprocess.run(["tiff2rgba", "-c", "none", path, path + ".rgba"], check=True)
        path += ".rgba"
    return Image.open(path).convert("RGB").tobytes()


def write_tiff(path, fields, strips):
    """An Intel-order TIFF of one directory: fields (tag, type 3 or 4,
    values) in tag order, StripOffsets and StripByteCounts added for the
    strips, which follow the directory and its arrays."""
    fields = sorted(fields + [(273, 4, [0] * len(strips)), (279, 4, [len(b) for b in strips])])
    code = {3: "H", 4: "I"}
    start = 8 + 2 + 12 * len(fields) + 4
    arrays, at = [], start
    for tag, kind, values in fields:
        size = struct.calcsize("<" + code[kind] * len(values))
        if size > 4:
            arrays.append((tag, at))
            at += size
    offsets, position = [], at
    for block in strips:
        offsets.append(position)
        position += len(block)
    fields = [(tag, kind, offsets if tag == 273 else values) for tag, kind, values in fields]
    where = dict(arrays)
    head, tail = b"II*\0" + struct.pack("<IH", 8, len(fields)), b""
    for tag, kind, values in fields:
        packed = struct.pack("<" + code[kind] * len(values), *values)
        if tag in where:
            head += struct.pack("<HHII", tag, kind, len(values), where[tag])
            tail += packed
        else:
            head += struct.pack("<HHI", tag, kind, len(values)) + packed.ljust(4, b"\0")
    with open(path, "wb") as f:
        f.write(head + struct.pack("<I", 0) + tail + b"".join(strips))


def white_is_zero(path, grey):
    """An uncompressed grey TIFF whose samples say white as 0."""
    pels = bytes(255 - v for v in grey.getdata())
    write_tiff(path, [(256, 3, [SIZE[0]]), (257, 3, [SIZE[1]]), (258, 3, [8]), (259, 3, [1]), (262, 3, [0]),
                      (277, 3, [1]), (278, 3, [SIZE[1]])], [pels])


def cmyk16_planes(path, cmyk):
    """16-bit CMYK in separate planes, each sample v of the 8-bit picture as
    v * 257."""
    planes = [b"".join(struct.pack("<H", p[k] * 257) for p in cmyk.getdata()) for k in range(4)]
    write_tiff(path, [(256, 3, [SIZE[0]]), (257, 3, [SIZE[1]]), (258, 3, [16] * 4), (259, 3, [1]),
                      (262, 3, [5]), (277, 3, [4]), (278, 3, [SIZE[1]]), (284, 3, [2])], planes)


def magick_rgb(path):
    return subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def main():
    d = sys.argv[1]

    def at(name):
        return os.path.join(d, name)

    red = Image.linear_gradient("L").resize(SIZE)
    green = Image.radial_gradient("L").resize(SIZE)
    blue = Image.effect_noise(SIZE, 60).convert("L")
    colour = Image.merge("RGB", (red, green, blue))
    colour.save(at("colour.png"))
    colour.save(at("colour.tif"))
    grey = green
    grey.save(at("grey.tif"))
    palette = colour.quantize(200)
    palette.save(at("palette.tif"))
    palette.convert("RGB").save(at("palette.png"))
    white_is_zero(at("white-is-zero.tif"), grey)

    forms = []

    def tiffcp(options, source, name, reference):
        subprocess.run(["tiffcp"] + options + [at(source), at(name)], check=True)
        forms.append((name, reference))

    tiffcp(["-B"], "colour.tif", "be-strips.tif", "colour.png")
    tiffcp(["-B", "-r", "7"], "colour.tif", "be-strips7.tif", "colour.png")
    tiffcp(["-B", "-t", "-w", "16", "-l", "16"], "colour.tif", "be-tiles.tif", "colour.png")
    tiffcp(["-B", "-c", "lzw"], "colour.tif", "be-lzw.tif", "colour.png")
    tiffcp(["-B", "-t", "-w", "32", "-l", "16", "-c", "lzw"], "colour.tif", "be-tiles-lzw.tif", "colour.png")
    tiffcp(["-B", "-p", "separate"], "colour.tif", "be-planes.tif", "colour.png")
    tiffcp(["-B"], "grey.tif", "be-grey.tif", "grey.tif")
    tiffcp(["-B", "-t", "-w", "16", "-l", "16"], "grey.tif", "be-grey-tiles.tif", "grey.tif")
    tiffcp(["-t", "-w", "16", "-l", "16"], "colour.tif", "tiles.tif", "colour.png")
    tiffcp(["-t", "-w", "16", "-l", "16"], "grey.tif", "grey-tiles.tif", "grey.tif")
    tiffcp(["-p", "separate"], "colour.tif", "planes.tif", "colour.png")
    tiffcp(["-B"], "palette.tif", "be-palette.tif", "palette.png")
    forms.append(("palette.tif", "palette.png"))
    forms.append(("white-is-zero.tif", "grey.tif"))
    for name, options in (("be16.tif", ["-define", "tiff:endian=msb"]),
                          ("be16-lzw.tif", ["-define", "tiff:endian=msb", "-compress", "lzw"])):
        subprocess.run([CONVERT, at("colour.png"), "-depth", "16", *options, at(name)], check=True)
        forms.append((name, "colour.png"))
    # 16-bit CMYK, which libtiff's colour interface and tiff2rgba refuse:
    # ImageMagick must read each as it reads the 8-bit picture, which the
    # loader reads through that interface.
    cmyk = colour.convert("CMYK")
    cmyk.save(at("cmyk8.tif"), compression="tiff_lzw")
    for name, options in (("cmyk16.tif", []),
                          ("cmyk16-be-lzw.tif", ["-define", "tiff:endian=msb", "-compress", "lzw"])):
        subprocess.run([CONVERT, at("cmyk8.tif"), "-depth", "16", *options, at(name)], check=True)
    tiffcp(["-t", "-w", "16", "-l", "16"], "cmyk16.tif", "cmyk16-tiles.tif", "cmyk8.tif")
    cmyk16_planes(at("cmyk16-planes.tif"), cmyk)
    forms += [("cmyk16.tif", "cmyk8.tif"), ("cmyk16-be-lzw.tif", "cmyk8.tif"), ("cmyk16-planes.tif", "cmyk8.tif")]
    for name, reference in forms:
        if reference == "cmyk8.tif":
            assert magick_rgb(at(name)) == magick_rgb(at(reference)), name
        else:
            assert rgb_of(at(name)) == rgb_of(at(reference)), name
    with open(os.path.join(d, "manifest.txt"), "w") as f:
        for name, reference in forms:
            f.write(f"{name} {reference}\n")


if __name__ == "__main__":
    main()
