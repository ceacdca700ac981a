#!/usr/bin/python3
"""judge.py JUDGE ARGS...: the tests' judges of pictures, with Pillow as the
independent reader. Each judge exits 0 when the pictures are as they should
be, else says what differs and exits 1.

  same-pixels A B [LEFT TOP]
      A and B have the same size and the same colour at every pixel. With
      LEFT and TOP, B is compared with the part of A of B's size whose
      top-left corner stands there. Says how they differ on stderr.
  tiler-bmp FILE WIDTH HEIGHT PELS COLOURS
      FILE is an 8-bit OS/2 1.x BMP file as the tiler writes it, holding the
      pels of PELS (WIDTH x HEIGHT bytes, bottom row first) and the colour
      table of COLOURS (768 bytes of blue, green, red).
  same-boxes PICTURE BOX BOX
      The two boxes of the picture (each LEFT,TOP,RIGHT,BOTTOM, right and
      bottom excluded) hold the same pels as the file stores them (colour
      indices in a palette picture).
  cells EMPTY SHOT BOX...
      Thumbnails stay inside their boxes: EMPTY and SHOT are screenshots of
      the tiler's gallery before any picture was taken in and after; each
      BOX is LEFT,TOP,RIGHT,BOTTOM (right and bottom excluded) of a cell's
      thumbnail box that now holds a picture. Every pixel that differs
      between the shots lies in a box, and every box holds some.
  exchange SOURCE SLOT CAPTURE
      What the tiler saved after taking a picture from the viewer through the
      clipboard: SOURCE is the picture the viewer put there (in the standard
      colours), SLOT the tiler's file of it (Ctrl+F4), CAPTURE its window
      saved in Play (F4), where the picture stands 16 pels right of and above
      the lower-left corner.
  intake STORE LIMIT_MS LEFT TOP SHOT...
      How soon the tiler showed a picture put on the clipboard: STORE is the
      clipboard's picture file, whose modification time is when it was put
      there; the SHOTs are screenshots of the tiler in the order they were
      taken, with the thumbnail's top-left corner at (LEFT, TOP). The first
      shot showing it must have been written at most LIMIT_MS milliseconds
      after the store. Prints the delay.
  icons ICON.bmp MASTER.png THEME_DIR NAME SIZE...
      Each THEME_DIR/SIZExSIZE/apps/NAME.png is the icon scaled to SIZE x SIZE
      with its transparency: sizes up to the icon's own from the icon (a
      one-bit BMP twice as high as wide is the icon under its AND mask, the
      mask above: 1 is transparent), larger sizes from the master; every pel
      the area average of the source's pels in linear light weighted by their
      opacity (Pillow's box filter over whole pels), within one step of 255.
      The large sizes must not be the icon's pels enlarged in blocks.
  title-rows PICTURE ROWS
      Not a verdict but a drawing of a window picture's title bar: one line
      per pixel row of the top ROWS rows, '.' where the pixel has the title
      bar's colour (that of the middle of its top row, 5 pixels down), '#'
      elsewhere (the title's text).
"""
import math
import os
import struct
import sys

from PIL import Image, ImageChops


def rgb(path):
    """The picture at path, as Pillow reads it, in RGB."""
    return Image.open(path).convert("RGB")


def differing_box(a, b):
    """The box around the pixels where two RGB pictures of one size differ,
    or None."""
    return ImageChops.difference(a, b).getbbox()


def same_pels(a, b):
    return a.size == b.size and differing_box(a, b) is None


def same_pixels(args):
    a, b = rgb(args[0]), rgb(args[1])
    if len(args) == 4:
        left, top = int(args[2]), int(args[3])
        a = a.crop((left, top, left + b.size[0], top + b.size[1]))
    if a.size != b.size:
        sys.exit("sizes %s and %s" % (a.size, b.size))
    box = differing_box(a, b)
    if box:
        sys.exit("pixels differ within %s" % (box,))
    return 0


def box_of(word):
    """A box given as LEFT,TOP,RIGHT,BOTTOM."""
    return tuple(int(v) for v in word.split(","))


def same_boxes(args):
    picture = Image.open(args[0])
    a, b = (picture.crop(box_of(word)) for word in args[1:3])
    if a.size != b.size or list(a.getdata()) != list(b.getdata()):
        print(f"the boxes {args[1]} and {args[2]} differ")
        return 1
    return 0


def tiler_bmp(args):
    path, width, height, pels_path, colours_path = args[:5]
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


def cells(args):
    empty, shot = rgb(args[0]), rgb(args[1])
    boxes = [box_of(word) for word in args[2:]]
    changed = ImageChops.difference(empty, shot).convert("L").point(lambda v: 255 if v else 0)
    outside = changed.copy()
    for box in boxes:
        if changed.crop(box).getbbox() is None:
            print(f"nothing was drawn in the box {box}")
            return 1
        outside.paste(0, box)
    spill = outside.getbbox()
    if spill is not None:
        print(f"pixels outside the thumbnail boxes changed, within {spill}")
        return 1
    return 0


def exchange(args):
    source = rgb(args[0])
    slot = Image.open(args[1])
    capture = Image.open(args[2])
    problems = []
    if slot.mode != "P" or capture.mode != "P":
        problems.append(f"modes {slot.mode} and {capture.mode}, expected 8-bit palette pictures")
    if slot.size != source.size:
        problems.append(f"the slot picture is {slot.size}, the source {source.size}")
    elif not same_pels(slot.convert("RGB"), source):
        problems.append("the slot picture's pels differ from the clipboard's")
    if capture.size != (840, 384):
        problems.append(f"the capture is {capture.size}, expected the gallery-sized client area")
    elif slot.size == source.size:
        w, h = slot.size
        region = capture.convert("RGB").crop((16, 384 - 16 - h, 16 + w, 384 - 16))
        if not same_pels(region, slot.convert("RGB")):
            problems.append("the capture does not show the picture at (16, 16)")
    if problems:
        print("; ".join(problems))
        return 1
    return 0


def intake(args):
    store, limit_ms, left, top = args[0], int(args[1]), int(args[2]), int(args[3])
    shots = args[4:]
    picture = rgb(store)
    w, h = picture.size
    put = os.stat(store).st_mtime_ns
    for shot in shots:
        region = rgb(shot).crop((left, top, left + w, top + h))
        if same_pels(region, picture):
            delay_ms = (os.stat(shot).st_mtime_ns - put) / 1e6
            print(f"shown {delay_ms:.0f} ms after it was put on the clipboard ({os.path.basename(shot)})")
            return 0 if delay_ms <= limit_ms else 1
    print(f"none of the {len(shots)} screenshots shows the picture")
    return 1


def to_linear(v):
    c = v / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(linear):
    c = linear * 12.92 if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return max(0, min(255, round(c * 255)))


def read_icon(path):
    """The icon as RGBA: a masked one-bit icon's image under its mask."""
    bmp = Image.open(path)
    width, height = bmp.size
    if bmp.mode in ("1", "P") and height == 2 * width and len(bmp.getcolors() or []) <= 2:
        mask = bmp.convert("L").crop((0, 0, width, width))
        image = bmp.convert("RGB").crop((0, width, width, height))
        rgba = image.convert("RGBA")
        rgba.putalpha(mask.point(lambda m: 0 if m else 255))
        return rgba
    return bmp.convert("RGBA")


def scaled_by_opacity(source, size):
    """RGBA pels of the source scaled to size, averaged in linear light by
    opacity."""
    fine = math.lcm(source.size[0], size)
    alpha = Image.new("F", source.size)
    alpha.putdata([a / 255.0 for a in source.getchannel("A").getdata()])
    scaled_alpha = alpha.resize((fine, fine), Image.NEAREST).resize((size, size), Image.BOX)
    channels = []
    for band in source.convert("RGB").split():
        weighted = Image.new("F", band.size)
        weighted.putdata([to_linear(v) * a for v, a in zip(band.getdata(), alpha.getdata())])
        scaled = weighted.resize((fine, fine), Image.NEAREST).resize((size, size), Image.BOX)
        channels.append([to_srgb(v / a) if a > 0 else None for v, a in zip(scaled.getdata(), scaled_alpha.getdata())])
    alphas = [round(255 * a) for a in scaled_alpha.getdata()]
    return list(zip(*channels, alphas))


def icons(args):
    icon_path, master_path, theme, name = args[:4]
    sizes = [int(s) for s in args[4:]]
    icon = read_icon(icon_path)
    master = Image.open(master_path).convert("RGBA")
    failures = []
    for size in sizes:
        path = "%s/%dx%d/apps/%s.png" % (theme, size, size, name)
        png = Image.open(path)
        if png.format != "PNG" or png.size != (size, size) or png.mode != "RGBA":
            failures.append("%s: %s %s %s" % (path, png.format, png.size, png.mode))
            continue
        source = icon if size <= icon.size[0] else master
        got = list(png.getdata())
        worst = 0
        for g, w in zip(got, scaled_by_opacity(source, size)):
            worst = max(worst, abs(g[3] - w[3]))
            if w[3] > 0:  # the colour of a transparent pel does not count
                worst = max(worst, max(abs(a - b) for a, b in zip(g[:3], w[:3])))
        if worst > 1:
            failures.append("%s: a pel differs by %d from the averaged source" % (path, worst))
        if size > icon.size[0] and got == list(icon.resize((size, size), Image.NEAREST).getdata()):
            failures.append("%s: the icon's pels enlarged in blocks" % path)
    print("\n".join(failures))
    return 1 if failures else 0


def title_rows(args):
    image = rgb(args[0])
    rows = int(args[1])
    background = image.getpixel((image.width // 2, 5))
    for y in range(min(rows, image.height)):
        print("".join("." if image.getpixel((x, y)) == background else "#" for x in range(image.width)))
    return 0


JUDGES = {"same-pixels": same_pixels, "same-boxes": same_boxes, "tiler-bmp": tiler_bmp, "cells": cells, "exchange": exchange,
          "intake": intake, "icons": icons, "title-rows": title_rows}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in JUDGES:
        sys.exit(__doc__)
    sys.exit(JUDGES[sys.argv[1]](sys.argv[2:]))
