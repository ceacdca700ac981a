#!/usr/bin/python3
"""Draws the viewer's built-in pictures and writes them as OS/2 1.x BMP files:

  start.bmp     64 x 64, 256 colours  a lake landscape at dusk (bitmap 301)
  portrait.bmp  64 x 64, 16 greys     a portrait in three-quarter light (bitmap 303)
  error.bmp     32 x 32, 16 colours   a torn picture with a red cross (bitmap 304)
  icon.bmp      64 x 64, one bit      a framed mountain and sun (pointer 256), with
                its mask: 64 x 128, the AND mask above the image, what lies
                outside the frame transparent

and icon_master.png, the same icon drawn at 256 x 256 with smooth edges and
its transparency, for the desktop's large icon sizes.

Every colour of the pictures is a colour of the standard palette, so that
the screen shows each pel as stored and a copy to the clipboard holds what
the screen shows: the start picture carries the standard palette itself and
is dithered onto it (error diffusion) from its drawing in full colour, the
portrait takes 16 of the palette's greys and is dithered onto them, and the
error picture's 16 colours are the standard colours nearest to the 16 of
the classic 16-colour set. The viewer's tests check that the pictures'
colours are standard colours.

Run from anywhere; the files land next to this script.
"""
import math
import os
import struct

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
SCALE = 4  # drawn large, then reduced, for smooth edges


def write_core_bmp(path, image, bits):
    """An OS/2 1.x BMP: 14-byte file header, 12-byte core header, 3-byte
    colour entries, rows bottom-up padded to 4 bytes."""
    width, height = image.size
    palette = image.getpalette()[: 3 * (1 << bits)]
    palette += [0] * (3 * (1 << bits) - len(palette))
    colours = b"".join(bytes((palette[3 * i + 2], palette[3 * i + 1], palette[3 * i]))
                       for i in range(1 << bits))
    row_bytes = ((width * bits + 31) // 32) * 4
    pixels = image.load()
    rows = []
    for y in range(height - 1, -1, -1):
        value, count, row = 0, 0, bytearray()
        for x in range(width):
            value = (value << bits) | pixels[x, y]
            count += bits
            if count == 8:
                row.append(value)
                value, count = 0, 0
        if count:
            row.append(value << (8 - count))
        row += b"\0" * (row_bytes - len(row))
        rows.append(bytes(row))
    offset = 14 + 12 + len(colours)
    data = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    core = struct.pack("<IHHHH", 12, width, height, 1, bits)
    with open(path, "wb") as out:
        out.write(header + core + colours + data)


def level(value, levels):
    """Level value of the palette's channels: value * 255 / (levels - 1), a
    half rounded up."""
    return (value * 510 + (levels - 1)) // (2 * (levels - 1))


def standard_palette():
    """The 256 standard colours, red-green-blue: a cube of 7 reds, 8 greens
    and 4 blues, with 32 greys at entries 112 to 143."""
    colours = []
    for k in range(256):
        if 112 <= k < 144:
            grey = level(k - 112, 32)
            colours.append((grey, grey, grey))
            continue
        m = k if k < 112 else k - 32
        colours.append((level(m // 32, 7), level((m // 4) % 8, 8), level(m % 4, 4)))
    return colours


def dither(image, colours, strength=0.8):
    """image onto colours by error diffusion (Floyd-Steinberg weights, rows
    in alternate directions, colours compared by weighted red, green and
    blue), as a "P" image whose palette is colours. Only 0.8 of each error
    is passed on: on a palette this coarse the full error speckles smooth
    gradients, and less of it bands them again."""
    width, height = image.size
    source = image.convert("RGB").load()
    work = [[list(source[x, y]) for x in range(width)] for y in range(height)]
    out = Image.new("P", (width, height))
    flat = [v for c in colours for v in c]
    out.putpalette(flat + [0] * (768 - len(flat)))
    pels = out.load()

    def distance(c, wanted):
        return 0.30 * (c[0] - wanted[0]) ** 2 + 0.59 * (c[1] - wanted[1]) ** 2 + 0.11 * (c[2] - wanted[2]) ** 2

    for y in range(height):
        step = 1 if y % 2 == 0 else -1
        for x in range(width) if step == 1 else range(width - 1, -1, -1):
            wanted = work[y][x]
            index = min(range(len(colours)), key=lambda i: distance(colours[i], wanted))
            pels[x, y] = index
            error = [(wanted[i] - colours[index][i]) * strength for i in range(3)]
            for dx, dy, weight in ((step, 0, 7), (-step, 1, 3), (0, 1, 5), (step, 1, 1)):
                if 0 <= x + dx < width and y + dy < height:
                    for i in range(3):
                        work[y + dy][x + dx][i] += error[i] * weight / 16
    return out


def nearest_standard(colour):
    return min(standard_palette(), key=lambda c: sum((c[i] - colour[i]) ** 2 for i in range(3)))


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def start_picture():
    size = 64 * SCALE
    img = Image.new("RGB", (size, size))
    draw = ImageDraw.Draw(img)
    horizon = int(size * 0.62)
    sky = [(0.0, (18, 24, 74)), (0.45, (92, 52, 128)), (0.8, (232, 112, 84)), (1.0, (252, 196, 112))]
    for y in range(horizon):
        t = y / horizon
        for (t0, c0), (t1, c1) in zip(sky, sky[1:]):
            if t0 <= t <= t1:
                draw.line([(0, y), (size, y)], fill=lerp(c0, c1, (t - t0) / (t1 - t0)))
                break
    sun = (int(size * 0.64), int(horizon - size * 0.06))
    for r in range(int(size * 0.16), 0, -1):
        draw.ellipse([sun[0] - r, sun[1] - r, sun[0] + r, sun[1] + r],
                     fill=lerp((252, 236, 170), (255, 250, 222), 1 - r / (size * 0.16)))
    for i in range(1, 7):  # a few stars in the dark top of the sky, clear of the edges
        x = 4 * SCALE + (37 * i * i + 19 * i + 11) % (size - 8 * SCALE)
        y = (23 * i + 7) % int(horizon * 0.35)
        draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(236, 236, 255))

    def ridge(base, amplitude, phase, colour):
        points = [(0, size)]
        for x in range(0, size + 1, 4):
            u = x / size
            h = base - amplitude * (0.55 * math.sin(6.0 * u + phase) + 0.3 * math.sin(13.0 * u + 2 * phase)
                                    + 0.15 * math.sin(29.0 * u + phase))
            points.append((x, h))
        points.append((size, size))
        draw.polygon(points, fill=colour)

    ridge(horizon - size * 0.10, size * 0.12, 0.4, (86, 60, 112))
    ridge(horizon - size * 0.02, size * 0.07, 2.1, (48, 36, 78))
    # The lake: the sky mirrored, darkened, with ripples across the sun's path.
    for y in range(horizon, size):
        t = (y - horizon) / (size - horizon)
        mirror = img.getpixel((0, max(0, horizon - 1 - (y - horizon) * 2)))
        draw.line([(0, y), (size, y)], fill=lerp(mirror, (10, 14, 40), 0.35 + 0.5 * t))
    for k in range(7):
        y = horizon + 6 + k * (size - horizon) // 8
        half = int(size * (0.02 + 0.012 * k) * (1.0 if k % 2 else 0.6))
        draw.line([(sun[0] - half, y), (sun[0] + half, y)], fill=lerp((250, 210, 150), (120, 80, 110), k / 7),
                  width=SCALE)
    # A reed bank in the foreground.
    for i in range(14):
        x = int(size * 0.04 + i * size * 0.018)
        top = size - int(size * (0.12 + 0.08 * math.sin(i * 1.7) ** 2))
        draw.line([(x, size), (x + SCALE * ((i % 3) - 1), top)], fill=(14, 12, 26), width=SCALE)
    small = img.resize((64, 64), Image.LANCZOS)
    return dither(small, standard_palette())


def portrait():
    size = 64 * SCALE
    img = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(img)
    for y in range(size):  # a soft background, lighter to the upper left
        draw.line([(0, y), (size, y)], fill=int(70 + 60 * (1 - y / size)))
    draw.ellipse([size * 0.10, size * 0.70, size * 0.90, size * 1.30], fill=40)  # coat
    draw.polygon([(size * 0.42, size * 0.72), (size * 0.58, size * 0.72), (size * 0.50, size * 0.92)],
                 fill=230)  # shirt collar
    draw.polygon([(size * 0.48, size * 0.76), (size * 0.52, size * 0.76), (size * 0.53, size * 0.92),
                  (size * 0.47, size * 0.92)], fill=20)  # tie
    draw.rectangle([size * 0.43, size * 0.58, size * 0.57, size * 0.74], fill=150)  # neck
    cx, cy, rx, ry = size * 0.50, size * 0.44, size * 0.20, size * 0.25
    face = Image.new("L", (size, size), 0)
    pixels = face.load()
    for y in range(int(cy - ry), int(cy + ry) + 1):
        for x in range(int(cx - rx), int(cx + rx) + 1):
            u, v = (x - cx) / rx, (y - cy) / ry
            if u * u + v * v <= 1.0:
                light = 0.55 - 0.35 * u - 0.25 * v + 0.25 * math.sqrt(max(0.0, 1 - u * u - v * v))
                pixels[x, y] = max(0, min(255, int(90 + 150 * light)))
    mask = face.point(lambda p: 255 if p else 0)
    img.paste(face, (0, 0), mask)
    draw.chord([cx - rx * 1.05, cy - ry * 1.08, cx + rx * 1.05, cy + ry * 0.1], 180, 360, fill=30)  # hair
    for side in (-1, 1):  # greying temples
        draw.ellipse([cx + side * rx * 0.95 - rx * 0.16, cy - ry * 0.40, cx + side * rx * 0.95 + rx * 0.16,
                      cy + ry * 0.05], fill=110)
    for ex in (cx - rx * 0.42, cx + rx * 0.42):  # spectacles and eyes
        draw.ellipse([ex - rx * 0.30, cy - ry * 0.05, ex + rx * 0.30, cy + ry * 0.25], outline=25,
                     width=SCALE * 2)
        draw.ellipse([ex - rx * 0.08, cy + ry * 0.04, ex + rx * 0.08, cy + ry * 0.16], fill=30)
    draw.line([(cx - rx * 0.12, cy + ry * 0.10), (cx + rx * 0.12, cy + ry * 0.10)], fill=25, width=SCALE * 2)
    draw.line([(cx, cy + ry * 0.25), (cx - rx * 0.08, cy + ry * 0.50), (cx + rx * 0.04, cy + ry * 0.52)],
              fill=80, width=SCALE * 2)  # nose
    draw.arc([cx - rx * 0.35, cy + ry * 0.50, cx + rx * 0.35, cy + ry * 0.80], 20, 160, fill=60,
             width=SCALE * 2)  # a faint smile
    small = img.filter(ImageFilter.GaussianBlur(SCALE / 3)).resize((64, 64), Image.LANCZOS)
    greys = [(g, g, g) for g in (level((i * 31 + 7) // 15, 32) for i in range(16))]
    return dither(small, greys)


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]
ERROR_COLOURS = [nearest_standard(c) for c in VGA16]


def error_picture():
    """Drawn pel by pel in the 16 colours, without smoothing, so that every
    edge is crisp: a framed landscape torn in two, crossed out in red."""
    black, dark_green, navy, silver, grey, red, green, yellow, white = 0, 2, 4, 7, 8, 9, 10, 11, 15
    img = Image.new("P", (32, 32), black)
    img.putpalette([v for c in ERROR_COLOURS for v in c] + [0] * (768 - 48))
    draw = ImageDraw.Draw(img)
    draw.rectangle([2, 4, 29, 27], fill=silver)  # the frame: light above and left, shadow below and right
    draw.line([(2, 4), (29, 4)], fill=white)
    draw.line([(2, 4), (2, 27)], fill=white)
    draw.line([(3, 27), (29, 27)], fill=grey)
    draw.line([(29, 5), (29, 27)], fill=grey)
    draw.rectangle([5, 7, 26, 24], fill=navy)  # the picture inside: sky, sun, hills
    draw.ellipse([22, 11, 25, 14], fill=yellow)
    draw.polygon([(5, 24), (5, 19), (10, 14), (15, 19), (19, 16), (26, 21), (26, 24)], fill=green)
    draw.polygon([(5, 24), (5, 22), (12, 20), (26, 23), (26, 24)], fill=dark_green)
    # The tear: a jagged black gap from top to bottom, the right half lower.
    tear = [(14, 4), (17, 4), (15, 9), (18, 13), (15, 18), (17, 22), (16, 27), (13, 27), (14, 22),
            (12, 18), (15, 13), (12, 9)]
    draw.polygon(tear, fill=black)
    for offset in (-1, 0, 1):  # the red cross, three pels wide
        draw.line([(7 + offset, 8), (24 + offset, 25)], fill=red)
        draw.line([(24 + offset, 8), (7 + offset, 25)], fill=red)
    return img


def icon_drawing(s):
    """The icon at 64 * s pels: the drawing (L, white ground) and its shape
    (L, 255 inside the frame, 0 outside)."""
    size = 64 * s
    img = Image.new("L", (size, size), 255)
    draw = ImageDraw.Draw(img)
    draw.rectangle([4 * s, 8 * s, 59 * s, 55 * s], outline=0, width=3 * s)  # the frame
    draw.rectangle([9 * s, 13 * s, 54 * s, 50 * s], outline=0, width=s)
    draw.ellipse([36 * s, 17 * s, 46 * s, 27 * s], fill=0)  # the sun
    draw.polygon([(10 * s, 50 * s), (24 * s, 26 * s), (31 * s, 36 * s), (38 * s, 30 * s), (54 * s, 50 * s)],
                 fill=0)  # the mountains
    draw.polygon([(24 * s, 26 * s), (28 * s, 33 * s), (24 * s, 31 * s), (20 * s, 33 * s)], fill=255)  # snow
    shape = Image.new("L", (size, size), 0)
    ImageDraw.Draw(shape).rectangle([4 * s, 8 * s, 59 * s, 55 * s], fill=255)  # to the frame's outer edge
    return img, shape


def icon():
    """The 64 x 64 one-bit icon under its AND mask: 64 x 128, the mask above
    (1 transparent), the image below (0 where transparent)."""
    img, _ = icon_drawing(SCALE)
    small = img.resize((64, 64), Image.LANCZOS).point(lambda p: 1 if p >= 128 else 0)
    pels = list(small.getdata())
    # Transparent: every pel outside the frame's outer edge, the frame's
    # black pels bounding it.
    xs = [i % 64 for i, p in enumerate(pels) if p == 0]
    ys = [i // 64 for i, p in enumerate(pels) if p == 0]
    inside = [min(xs) <= i % 64 <= max(xs) and min(ys) <= i // 64 <= max(ys) for i in range(64 * 64)]
    mask = [0 if inside[i] else 1 for i in range(64 * 64)]
    image = [pels[i] if inside[i] else 0 for i in range(64 * 64)]
    out = Image.new("P", (64, 128))
    out.putdata(mask + image)
    out.putpalette([0, 0, 0, 255, 255, 255])
    return out


def icon_master():
    """The icon at 256 x 256, drawn at 1024 and reduced smoothly, with its
    shape as the alpha channel."""
    img, shape = icon_drawing(16)
    grey = img.resize((256, 256), Image.LANCZOS)
    alpha = shape.resize((256, 256), Image.LANCZOS)
    return Image.merge("RGBA", (grey, grey, grey, alpha))


def main():
    write_core_bmp(os.path.join(HERE, "start.bmp"), start_picture(), 8)
    write_core_bmp(os.path.join(HERE, "portrait.bmp"), portrait(), 4)
    write_core_bmp(os.path.join(HERE, "error.bmp"), error_picture(), 4)
    write_core_bmp(os.path.join(HERE, "icon.bmp"), icon(), 1)
    icon_master().save(os.path.join(HERE, "icon_master.png"), optimize=True)


if __name__ == "__main__":
    main()
