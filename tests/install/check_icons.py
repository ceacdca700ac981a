#!/usr/bin/python3
"""check_icons.py ICON.bmp THEME_DIR NAME SIZE...: each THEME_DIR/SIZExSIZE/apps/NAME.png
is the icon scaled to SIZE x SIZE, every pel the area average of the icon's pels
in linear light (Pillow's box filter over whole pels as the judge), within one step of 255.
Prints what differs and exits 1, or prints nothing."""
import math
import sys

from PIL import Image


def to_linear(v):
    c = v / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(linear):
    c = linear * 12.92 if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return max(0, min(255, round(c * 255)))


def expected(icon, size):
    channels = []
    for band in icon.convert("RGB").split():
        linear = Image.new("F", band.size)
        linear.putdata([to_linear(v) for v in band.getdata()])
        # Each pel repeated until every pel of the result covers whole pels,
        # where the box filter is the exact area average.
        fine = math.lcm(icon.size[0], size)
        scaled = linear.resize((fine, fine), Image.NEAREST).resize((size, size), Image.BOX)
        channels.append([to_srgb(v) for v in scaled.getdata()])
    return list(zip(*channels))


def main():
    icon_path, theme, name, sizes = sys.argv[1], sys.argv[2], sys.argv[3], [int(s) for s in sys.argv[4:]]
    icon = Image.open(icon_path)
    failures = []
    for size in sizes:
        path = "%s/%dx%d/apps/%s.png" % (theme, size, size, name)
        png = Image.open(path)
        if png.format != "PNG" or png.size != (size, size):
            failures.append("%s: %s %s" % (path, png.format, png.size))
            continue
        got = list(png.convert("RGB").getdata())
        want = expected(icon, size)
        worst = max(abs(g - w) for gp, wp in zip(got, want) for g, w in zip(gp, wp))
        if worst > 1:
            failures.append("%s: a pel differs by %d from the averaged icon" % (path, worst))
        if size % icon.size[0] == 0 and got != list(icon.convert("RGB").resize((size, size), Image.NEAREST).getdata()):
            failures.append("%s: not the icon's pels repeated" % path)
    print("\n".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
