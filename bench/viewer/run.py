#!/usr/bin/python3
"""Runs viewer_paint_bench on 12-megapixel pictures and prints the figures."""
import argparse
import math
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFilter

SIZE = (4272, 2848)  # 12.2 megapixels
GOAL = 1.20
FILES = [("colour JPEG", "colour.jpg"), ("24-bit BMP", "rgb24.bmp")]


def make_pictures(folder):
    """A photograph-like scene: sky gradient, hills, a sun, fine noise."""
    small = Image.new("RGB", (SIZE[0] // 4, SIZE[1] // 4))
    draw = ImageDraw.Draw(small)
    w, h = small.size
    for y in range(h):
        t = y / h
        draw.line([(0, y), (w, y)], fill=(int(40 + 200 * t), int(70 + 120 * t), int(160 - 60 * t)))
    draw.ellipse([w * 0.6, h * 0.2, w * 0.7, h * 0.2 + w * 0.1], fill=(255, 240, 200))
    for k, colour in enumerate([(90, 110, 70), (60, 90, 50), (40, 60, 35)]):
        points = [(0, h)] + [(x, h * (0.55 + 0.12 * k) - h * 0.08 * math.sin(x / w * (5 + 3 * k) + k))
                             for x in range(0, w + 1, 8)] + [(w, h)]
        draw.polygon(points, fill=colour)
    big = small.resize(SIZE, Image.BICUBIC)
    noise = Image.effect_noise(SIZE, 24).convert("RGB")
    picture = Image.blend(big, noise, 0.12).filter(ImageFilter.SMOOTH)
    picture.save(os.path.join(folder, "colour.jpg"), "JPEG", quality=90)
    picture.save(os.path.join(folder, "rgb24.bmp"), "BMP")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--pictures", help="folder with colour.jpg and rgb24.bmp")
    args = parser.parse_args()
    runs = os.environ.get("BENCH_RUNS", "5")
    with tempfile.TemporaryDirectory() as work:
        folder = args.pictures
        if folder is None:
            folder = work
            print("making 12-megapixel pictures in", work, flush=True)
            make_pictures(folder)
        env = dict(os.environ, PM_DISPLAY="null", PM_METRICS="640x480:4:20",
                   HOME=work, XDG_RUNTIME_DIR=work, XDG_DATA_HOME=work, PM_CLIPBOARD=work,
                   PM_DRIVES="C=" + work)
        print(f"{'file':<14}{'viewer to first paint':>24}{'load alone':>14}{'added':>9}  goal <= +20 %")
        failed = False
        for label, name in FILES:
            path = os.path.join(folder, name)
            out = subprocess.run([args.program, runs, path], env=env, capture_output=True, text=True)
            if out.returncode != 0:
                print(label, "failed:", out.stderr.strip())
                failed = True
                continue
            fields = dict(kv.split("=") for kv in out.stdout.split())
            ratio = float(fields["ratio"])
            verdict = "met" if ratio <= GOAL else "MISSED"
            print(f"{label:<14}{fields['viewer_ms'] + ' ms':>24}{fields['load_ms'] + ' ms':>14}"
                  f"{(ratio - 1) * 100:>+8.1f}%  {verdict}")
            failed |= ratio > GOAL
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
