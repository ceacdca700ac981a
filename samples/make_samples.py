#!/usr/bin/python3
"""Draws the sample pictures of the demo, in the forms the viewer reads:

  dunes.bmp    320 x 240, 8-bit BMP    dunes under an evening sky
  orbits.bmp   200 x 150, 24-bit BMP   planets on their orbits
  harbour.jpg  480 x 320, JPEG         a lighthouse by the sea
  moon.tif     256 x 256, grey TIFF    a cratered moon
  tiles.tif    160 x 120, RGB TIFF     a tiled mosaic

Run from anywhere; the files land next to this script.
"""
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vertical_gradient(draw, width, top, bottom, stops):
    for y in range(top, bottom):
        t = (y - top) / max(1, bottom - top - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                draw.line([(0, y), (width, y)], fill=lerp(c0, c1, (t - t0) / (t1 - t0)))
                break


def dunes():
    w, h = 320, 240
    img = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(img)
    vertical_gradient(draw, w, 0, 200, [(0, (40, 60, 130)), (0.5, (210, 120, 110)), (1, (250, 200, 130))])
    draw.ellipse([200, 95, 250, 145], fill=(255, 236, 190))
    for layer, (base, colour, phase) in enumerate([(150, (200, 130, 80), 0.3), (175, (222, 150, 90), 1.7),
                                                   (205, (240, 176, 110), 3.1)]):
        points = [(0, h)]
        for x in range(0, w + 1, 2):
            u = x / w
            points.append((x, base - 18 * math.sin(5 * u + phase) - 9 * math.sin(11 * u + 2 * phase)))
        points.append((w, h))
        draw.polygon(points, fill=colour)
        shade = [(x, y + 6) for x, y in points[1:-1]]
        draw.line(shade, fill=lerp(colour, (120, 70, 60), 0.35), width=2)
    return img.quantize(colors=256, method=Image.MEDIANCUT)


def orbits():
    w, h = 200, 150
    img = Image.new("RGB", (w, h), (6, 8, 24))
    draw = ImageDraw.Draw(img)
    rnd = random.Random(7)
    for _ in range(120):
        x, y, v = rnd.randrange(w), rnd.randrange(h), rnd.randrange(120, 256)
        draw.point((x, y), fill=(v, v, min(255, v + 20)))
    cx, cy = 100, 75
    for r in range(18, 0, -1):
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=lerp((255, 250, 200), (255, 150, 40), r / 18))
    planets = [(34, 0.6, (90, 170, 255), 5), (52, 2.4, (230, 100, 70), 7), (70, 4.2, (120, 220, 140), 6)]
    for radius, angle, colour, size in planets:
        draw.ellipse([cx - radius, cy - radius * 0.55, cx + radius, cy + radius * 0.55], outline=(70, 80, 120))
        px, py = cx + radius * math.cos(angle), cy + radius * 0.55 * math.sin(angle)
        for r in range(size, 0, -1):
            draw.ellipse([px - r, py - r, px + r, py + r], fill=lerp(colour, (255, 255, 255), 0.5 * (1 - r / size)))
    return img


def harbour():
    w, h = 480, 320
    img = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(img)
    vertical_gradient(draw, w, 0, 200, [(0, (70, 120, 200)), (1, (200, 225, 240))])
    vertical_gradient(draw, w, 200, h, [(0, (40, 90, 140)), (1, (10, 40, 70))])
    rnd = random.Random(3)
    for _ in range(160):  # wave glints
        x, y = rnd.randrange(w), rnd.randrange(205, h)
        draw.line([(x, y), (x + rnd.randrange(6, 18), y)], fill=(150, 190, 220))
    draw.polygon([(0, 200), (0, 150), (60, 140), (130, 170), (170, 200)], fill=(70, 80, 60))  # headland
    draw.polygon([(80, 150), (96, 150), (92, 70), (84, 70)], fill=(240, 240, 235))  # lighthouse
    for y in (90, 115, 140):
        draw.rectangle([82, y, 95, y + 8], fill=(200, 40, 40))
    draw.rectangle([81, 60, 95, 72], fill=(250, 230, 120))
    draw.polygon([(88, 66), (220, 40), (220, 92)], fill=(245, 240, 200))  # the beam
    draw.polygon([(300, 230), (380, 230), (365, 246), (315, 246)], fill=(120, 60, 40))  # a boat
    draw.line([(340, 230), (340, 170)], fill=(60, 40, 30), width=2)
    draw.polygon([(342, 172), (342, 226), (378, 226)], fill=(250, 250, 245))
    return img.filter(ImageFilter.SMOOTH)


def moon():
    n = 256
    img = Image.new("L", (n, n), 0)
    pixels = img.load()
    rnd = random.Random(11)
    craters = [(rnd.uniform(-0.8, 0.8), rnd.uniform(-0.8, 0.8), rnd.uniform(0.04, 0.16)) for _ in range(40)]
    for y in range(n):
        for x in range(n):
            u, v = (x - n / 2) / (n * 0.44), (y - n / 2) / (n * 0.44)
            d = u * u + v * v
            if d > 1:
                continue
            z = math.sqrt(1 - d)
            light = max(0.0, -0.5 * u - 0.3 * v + 0.8 * z)
            for cu, cv, cr in craters:
                e = ((u - cu) ** 2 + (v - cv) ** 2) / (cr * cr)
                if e < 1:
                    light *= 0.75 + 0.25 * e
                elif e < 1.4:
                    light *= 1.08
            pixels[x, y] = max(0, min(255, int(40 + 200 * light)))
    return img


def tiles():
    w, h = 160, 120
    img = Image.new("RGB", (w, h), (30, 30, 30))
    draw = ImageDraw.Draw(img)
    palette = [(200, 70, 60), (230, 180, 60), (60, 140, 180), (70, 160, 100), (240, 240, 230), (120, 80, 160)]
    for j in range(0, h, 20):
        for i in range(0, w, 20):
            c = palette[(i // 20 * 3 + j // 20 * 5) % len(palette)]
            draw.rectangle([i + 1, j + 1, i + 18, j + 18], fill=c)
            draw.polygon([(i + 10, j + 3), (i + 17, j + 10), (i + 10, j + 17), (i + 3, j + 10)],
                         fill=lerp(c, (255, 255, 255), 0.4))
    return img


def main():
    dunes().save(os.path.join(HERE, "dunes.bmp"))
    orbits().save(os.path.join(HERE, "orbits.bmp"))
    harbour().save(os.path.join(HERE, "harbour.jpg"), quality=88)
    moon().save(os.path.join(HERE, "moon.tif"))
    tiles().save(os.path.join(HERE, "tiles.tif"))


if __name__ == "__main__":
    main()
