#!/usr/bin/python3
"""Writes pictures of one format in many of its forms, each with a reference
picture that the loader must turn into the same bitmap:

    format_fixtures.py FORMAT DIRECTORY

FORMAT is png, gif or webp. Each form NAME.EXT comes with a reference of what
it shows composited on black: for a colour picture of at most 256 colours
NAME.ref.bmp, an 8-bit BMP with exactly those colours as its palette; for one
of more, NAME.ref.png, a plain 8-bit RGB PNG; for a grey picture NAME.ref.tif,
an 8-bit grey TIFF. DIRECTORY/manifest.txt lists "NAME.EXT
REFERENCE" a line. Pillow writes the pictures, ImageMagick the interlaced and
16-bit PNG forms, cwebp and img2webp WebP forms; Pillow's own reading of each
file (for a GIF, of its first frame) gives its reference, and dwebp's for a
lossy WebP.
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from PIL import Image

WIDTH, HEIGHT = 37, 23
CONVERT = "/usr/bin/convert"


def base_rgba():
    """Many colour cells (so the reduction folds), all alphas, odd width."""
    image = Image.new("RGBA", (WIDTH, HEIGHT))
    image.putdata([((x * 7 + y) % 256, (y * 11 + x * 3) % 256, (x * y * 5) % 256,
                    0 if x < 3 else 255 if x > 33 else (x * 13 + y * 5) % 256)
                   for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def on_black(value, alpha):
    return (value * alpha + 127) // 255


def colour_reference(image, directory, name):
    """Writes the reference of a colour picture; its file name."""
    rgba = image.convert("RGBA")
    shown = [tuple(on_black(c, p[3]) for c in p[:3]) for p in rgba.getdata()]
    colours = sorted(set(shown))
    base = os.path.splitext(name)[0]
    if len(colours) > 256:
        rgb = Image.new("RGB", rgba.size)
        rgb.putdata(shown)
        rgb.save(os.path.join(directory, base + ".ref.png"), "PNG")
        return base + ".ref.png"
    index = {c: i for i, c in enumerate(colours)}
    palette = Image.new("P", rgba.size)
    palette.putpalette([v for c in colours for v in c] + [0] * (3 * (256 - len(colours))))
    palette.putdata([index[c] for c in shown])
    palette.save(os.path.join(directory, base + ".ref.bmp"), "BMP")
    return base + ".ref.bmp"


def grey_reference(image, path):
    la = image.convert("RGBA")
    grey = Image.new("L", la.size)
    grey.putdata([on_black(p[0], p[3]) for p in la.getdata()])
    grey.save(path, "TIFF")


def png_header(path):
    """Bit depth, colour type and interlace method of a PNG file."""
    with open(path, "rb") as f:
        data = f.read(33)
    return data[24], data[25], data[28]


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def pack_bits(values, bits):
    """Values of bits bits each packed from the high bits of each byte."""
    packed, accumulated, held = bytearray(), 0, 0
    for v in values:
        accumulated = (accumulated << bits) | v
        held += bits
        if held == 8:
            packed.append(accumulated)
            accumulated, held = 0, 0
    if held:
        packed.append(accumulated << (8 - held))
    return bytes(packed)


def write_low_grey(path, bits):
    """A grey PNG of 2 or 4 bits a sample, which Pillow does not write."""
    levels = (1 << bits) - 1
    rows = b""
    for y in range(HEIGHT):
        values = [(x + 2 * y) % (levels + 1) for x in range(WIDTH)]
        rows += b"\0" + pack_bits(values, bits)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, bits, 0, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", zlib.compress(rows)))
        f.write(png_chunk(b"IEND", b""))


def magick(source, target, *options):
    subprocess.run([CONVERT, source, *options, target], check=True)


def png_forms(directory):
    """(file, header (depth, colour type, interlace), colour, the file whose
    reading is its reference) of each form. A 16-bit form holds 257 v for
    every sample v of its 8-bit source, which any reduction to 8 bits turns
    back into v (Pillow itself reads 16-bit samples by their high byte)."""
    base = base_rgba()
    rgb = base.convert("RGB")
    forms = []

    def save(name, image, header, colour, source=None, **options):
        path = os.path.join(directory, name)
        image.save(path, "PNG", **options)
        forms.append((name, header, colour, source or name))
        return path

    rgb_png = save("rgb.png", rgb, (8, 2, 0), True)
    rgba_png = save("rgba.png", base, (8, 6, 0), True)
    save("rgb-trns.png", rgb, (8, 2, 0), True, transparency=rgb.getpixel((10, 10)))
    palette = rgb.quantize(256)
    palette.info["transparency"] = bytes((i * 37) % 256 for i in range(256))
    save("palette8-trns.png", palette, (8, 3, 0), True)
    for bits in (4, 2, 1):
        save(f"palette{bits}.png", rgb.quantize(1 << bits), (bits, 3, 0), True, bits=bits)
    grey = rgb.convert("L")
    grey_png = save("grey8.png", grey, (8, 0, 0), False)
    save("grey1.png", grey.convert("1"), (1, 0, 0), False)
    save("grey-trns.png", grey, (8, 0, 0), False, transparency=grey.getpixel((10, 10)))
    grey_alpha_png = save("grey-alpha.png", base.convert("LA"), (8, 4, 0), False)
    grey16 = Image.frombytes("I;16", grey.size,
                             b"".join(struct.pack("<H", v * 257) for v in grey.getdata()))
    save("grey16.png", grey16, (16, 0, 0), False, "grey8.png")
    for bits in (2, 4):
        write_low_grey(os.path.join(directory, f"grey{bits}.png"), bits)
        forms.append((f"grey{bits}.png", (bits, 0, 0), False, f"grey{bits}.png"))

    def convert(name, source, header, colour, *options):
        magick(source, os.path.join(directory, name), *options)
        forms.append((name, header, colour, os.path.basename(source)))

    interlace = ("-interlace", "PNG")
    convert("rgb-interlaced.png", rgb_png, (8, 2, 1), True, *interlace, "-define", "png:color-type=2")
    convert("rgba-interlaced.png", rgba_png, (8, 6, 1), True, *interlace, "-define", "png:color-type=6")
    convert("rgb16.png", rgb_png, (16, 2, 0), True, "-depth", "16", "-define", "png:bit-depth=16",
            "-define", "png:color-type=2")
    convert("rgba16-interlaced.png", rgba_png, (16, 6, 1), True, *interlace, "-depth", "16",
            "-define", "png:bit-depth=16", "-define", "png:color-type=6")
    convert("grey8-interlaced.png", grey_png, (8, 0, 1), False, *interlace,
            "-define", "png:color-type=0", "-define", "png:bit-depth=8")
    convert("grey-alpha16.png", grey_alpha_png, (16, 4, 0), False, "-depth", "16",
            "-define", "png:bit-depth=16", "-define", "png:color-type=4")
    return forms


def gif_blocks(data):
    """The header with the screen and its colour table, then each block of
    the file as (kind, bytes): "extension", "frame" (descriptor, local table
    and data), "trailer"."""
    flags = data[10]
    at = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    header, blocks = data[:at], []
    while at < len(data):
        start = at
        if data[at] == 0x3B:
            blocks.append(("trailer", data[at:at + 1]))
            break
        if data[at] == 0x21:
            at += 2
        else:
            local = data[at + 9]
            at += 10 + (3 << ((local & 7) + 1) if local & 0x80 else 0) + 1
        while data[at]:
            at += data[at] + 1
        at += 1
        blocks.append(("extension" if data[start] == 0x21 else "frame", data[start:at]))
    return header, blocks


def frame_flags(data):
    return next(block for kind, block in gif_blocks(data)[1] if kind == "frame")[9]


def gif_on_screen(data, screen, left, top):
    """The GIF with a larger logical screen, its first frame at (left, top)."""
    header, blocks = gif_blocks(data)
    header = header[:6] + struct.pack("<HH", *screen) + header[10:]
    out = header
    for kind, block in blocks:
        if kind == "frame":
            block = block[:1] + struct.pack("<HH", left, top) + block[5:]
        out += block
    return out


def gif_with_local_table(data):
    """The GIF with its global colour table moved into its first frame."""
    header, blocks = gif_blocks(data)
    flags = header[10]
    table = header[13:]
    out = header[:10] + bytes([flags & 0x70]) + header[11:13]
    for kind, block in blocks:
        if kind == "frame":
            block = block[:9] + bytes([0x80 | (block[9] & 0x40) | (flags & 7)]) + table + block[10:]
        out += block
    return out


def gif_forms(directory):
    """(file, its bytes, the picture its first frame shows as RGBA)."""
    rgb = base_rgba().convert("RGB")
    still = rgb.quantize(200)
    forms = []

    def pillow(image, **options):
        out = io.BytesIO()
        image.save(out, "GIF", **options)
        return out.getvalue()

    def first_frame(data):
        return Image.open(io.BytesIO(data)).convert("RGBA")

    plain = pillow(still, interlace=False)
    assert not frame_flags(plain) & 0x40
    forms.append(("still.gif", plain, first_frame(plain)))
    interlaced = pillow(still, interlace=True)
    assert frame_flags(interlaced) & 0x40
    forms.append(("interlaced.gif", interlaced, first_frame(interlaced)))
    transparent = pillow(still, interlace=False, transparency=5)
    forms.append(("transparent.gif", transparent, first_frame(transparent)))
    local = gif_with_local_table(plain)
    assert not local[10] & 0x80 and frame_flags(local) & 0x80
    forms.append(("local-table.gif", local, first_frame(plain)))
    screen, left, top = (WIDTH + 13, HEIGHT + 9), 7, 5
    placed = Image.new("RGBA", screen, (0, 0, 0, 0))
    placed.paste(first_frame(transparent), (left, top))
    forms.append(("offset-frame.gif", gif_on_screen(transparent, screen, left, top), placed))
    small = (WIDTH - 6, HEIGHT - 4)
    clipped = Image.new("RGBA", small, (0, 0, 0, 0))
    clipped.paste(first_frame(plain), (3, 2))
    forms.append(("frame-past-the-screen.gif", gif_on_screen(plain, small, 3, 2), clipped))
    frames = [still, rgb.rotate(90, expand=False).quantize(64), rgb.point(lambda v: 255 - v).quantize(32)]
    animation = io.BytesIO()
    frames[0].save(animation, "GIF", save_all=True, append_images=frames[1:], duration=100, loop=0,
                   interlace=False)
    forms.append(("animation.gif", animation.getvalue(), first_frame(animation.getvalue())))
    return forms


def dwebp(path):
    """libwebp's own decoding of a still WebP, as RGBA."""
    pam = subprocess.run(["/usr/bin/dwebp", path, "-pam", "-o", "-"], check=True,
                         capture_output=True).stdout
    header, _, pixels = pam.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    size = (int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]))
    assert fields[b"DEPTH"] == b"4", fields
    return Image.frombytes("RGBA", size, pixels)


def webp_features(path):
    """Whether the file is lossless (VP8L), has alpha and is animated."""
    with open(path, "rb") as f:
        data = f.read()
    flags = data[20] if data[12:16] == b"VP8X" else 0
    # A lone VP8L chunk says in its header whether it uses alpha.
    lossless_alpha = data[12:16] == b"VP8L" and int.from_bytes(data[21:25], "little") >> 28 & 1
    return b"VP8L" in data, bool(flags & 0x10 or lossless_alpha), bool(flags & 0x02)


def webp_forms(directory):
    """(file, features (lossless, alpha, animated), the picture it shows as RGBA)."""
    base = base_rgba()
    rgb = base.convert("RGB")
    forms = []

    def path(name):
        return os.path.join(directory, name)

    def save(name, image, features, **options):
        image.save(path(name), "WEBP", **options)
        shown = Image.open(path(name)).convert("RGBA") if features[0] else dwebp(path(name))
        forms.append((name, features, shown))

    save("lossless.webp", rgb, (True, False, False), lossless=True)
    save("lossless-alpha.webp", base, (True, True, False), lossless=True)
    save("lossy.webp", rgb, (False, False, False), quality=80)
    save("lossy-alpha.webp", base, (False, True, False), quality=70)
    rgb.save(path("source.png"))
    subprocess.run(["/usr/bin/cwebp", "-quiet", "-q", "60", "-sharp_yuv", path("source.png"),
                    "-o", path("cwebp.webp")], check=True)
    forms.append(("cwebp.webp", (False, False, False), dwebp(path("cwebp.webp"))))
    frames = [base, rgb.rotate(90), base.transpose(Image.Transpose.FLIP_TOP_BOTTOM)]
    base.save(path("animation.webp"), "WEBP", save_all=True, append_images=frames[1:],
              duration=80, lossless=True)
    forms.append(("animation.webp", (True, True, True), base))
    for k, frame in enumerate(frames):
        frame.save(path(f"frame{k}.png"))
    subprocess.run(["/usr/bin/img2webp", "-lossy", "-q", "50", "-d", "100",
                    *(path(f"frame{k}.png") for k in range(3)), "-o", path("img2webp.webp")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = Image.open(path("img2webp.webp"))
    forms.append(("img2webp.webp", (False, True, True), first.convert("RGBA")))
    return forms


def main():
    kind, directory = sys.argv[1], sys.argv[2]
    lines = []
    if kind == "gif":
        for name, data, shown in gif_forms(directory):
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
            lines.append(f"{name} {colour_reference(shown, directory, name)}\n")
    if kind == "webp":
        for name, features, shown in webp_forms(directory):
            assert webp_features(os.path.join(directory, name)) == features, (name, features)
            lines.append(f"{name} {colour_reference(shown, directory, name)}\n")
    for name, header, colour, source in png_forms(directory) if kind == "png" else []:
        path = os.path.join(directory, name)
        assert png_header(path) == header, (name, png_header(path), header)
        image = Image.open(os.path.join(directory, source))
        if colour:
            reference = colour_reference(image, directory, name)
        else:
            reference = os.path.splitext(name)[0] + ".ref.tif"
            grey_reference(image, os.path.join(directory, reference))
        lines.append(f"{name} {reference}\n")
    with open(os.path.join(directory, "manifest.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
