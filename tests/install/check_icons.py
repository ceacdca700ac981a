#!/usr/bin/python3
"""check_icons.py ICON.bmp MASTER.png THEME_DIR NAME SIZE...: each
THEME_DIR/SIZExSIZE/apps/NAME.png is the icon scaled to SIZE x SIZE with its
transparency: sizes up to the icon's own from the icon (a one-bit BMP twice
as high as wide is the icon under its AND mask, the mask above: 1 is
transparent), larger sizes from the master; every pel the area average of
the source's pels in linear light weighted by their opacity (Pillow's box
filter over whole pels as the judge), within one step of 255. The large
sizes must not be the icon's pels enlarged in blocks. Prints what differs
and exits 1, or prints nothing."""
import math
import sys

from PIL import Image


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


def expected(source, size):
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


def main():
    icon_path, master_path, theme, name = sys.argv[1:5]
    sizes = [int(s) for s in sys.argv[5:]]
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
        for g, w in zip(got, expected(source, size)):
            worst = max(worst, abs(g[3] - w[3]))
            if w[3] > 0:  # the colour of a transparent pel does not count
                worst = max(worst, max(abs(a - b) for a, b in zip(g[:3], w[:3])))
        if worst > 1:
            failures.append("%s: a pel differs by %d from the averaged source" % (path, worst))
        if size > icon.size[0] and got == list(icon.resize((size, size), Image.NEAREST).getdata()):
            failures.append("%s: the icon's pels enlarged in blocks" % path)
    print("\n".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
