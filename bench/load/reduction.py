#!/usr/bin/python3
"""Colour reduction benchmark: how near the loaded bitmap of a photograph
comes to the photograph, for the formats beyond the plain BMP and TIFF ones,
next to the same photograph saved as a quality-95 JPEG and loaded through
libjpeg's quantiser.

    bench/load/reduction.py [--build DIR] [--shots DIR]

The photographs come from Debian's lomiri-wallpapers-16.04, fetched with
apt-get download and unpacked with dpkg-deb -x (nothing is installed): the
dragonfly (blue sky and leaves), the paint brushes (saturated colours) and
the sunset (smooth sky, judged by eye). Each is saved as PNG, lossless WebP,
LZW TIFF and JPEG, loaded through LoadPictureBitmap (bench/load/loaded_pels),
and measured as the mean absolute difference of its 8 x 8-block means
against the photograph's, over red, green and blue. With --shots, crops of
the sunset's sky as loaded are written there as PNG files.
"""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PACKAGE = "lomiri-wallpapers-16.04"
PHOTOS = [
    ("dragonfly", "usr/share/backgrounds/Dragonfly_by_Bolly.jpg"),
    ("paint brushes", "usr/share/backgrounds/Picture_1A_by_freespace.jpg"),
    ("sunset", "usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg"),
]
# A crop of the sunset's sky, where banding shows.
SKY = (300, 0, 1500, 700)
FORMATS = [
    ("PNG", "png", lambda image, path: image.save(path, "PNG")),
    ("lossless WebP", "webp", lambda image, path: image.save(path, "WEBP", lossless=True, method=0)),
    ("LZW TIFF", "tif", lambda image, path: image.save(path, "TIFF", compression="tiff_lzw")),
    ("JPEG q95", "jpg", lambda image, path: image.save(path, "JPEG", quality=95)),
]


def fetch(work):
    subprocess.run(["apt-get", "download", PACKAGE], cwd=work, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    photos = os.path.join(work, "photos")
    for name in os.listdir(work):
        if name.endswith(".deb"):
            subprocess.run(["dpkg-deb", "-x", os.path.join(work, name), photos], check=True)
    return photos


def block_difference(loaded, source):
    """Mean absolute difference of the 8 x 8-block means, red, green, blue."""
    width, height = (source.width // 8) * 8, (source.height // 8) * 8
    ours = loaded.crop((0, 0, width, height)).reduce(8)
    theirs = source.crop((0, 0, width, height)).reduce(8)
    return sum(ImageStat.Stat(ImageChops.difference(ours, theirs)).mean) / 3


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--shots")
    options = parser.parse_args()
    subprocess.run(["cmake", "--build", options.build, "-j4", "--target", "loaded_pels"], check=True,
                   stdout=subprocess.DEVNULL)
    program = os.path.join(options.build, "bench/load/loaded_pels")
    with tempfile.TemporaryDirectory() as work:
        photos = fetch(work)
        print("| photograph | format | block difference | against JPEG q95 |")
        print("|---|---|---|---|")
        for label, path in PHOTOS:
            source = Image.open(os.path.join(photos, path)).convert("RGB")
            differences = {}
            for name, extension, save in FORMATS:
                picture = os.path.join(work, "picture." + extension)
                save(source, picture)
                pels = os.path.join(work, "loaded.ppm")
                subprocess.run([program, picture, pels], check=True,
                               env=dict(os.environ, PM_DISPLAY="null"))
                loaded = Image.open(pels).convert("RGB")
                differences[name] = block_difference(loaded, source)
                if options.shots and label == "sunset":
                    loaded.crop(SKY).save(os.path.join(options.shots, "sunset-sky-%s.png" % extension))
            jpeg = differences["JPEG q95"]
            for name, _, _ in FORMATS:
                print("| %s | %s | %.3f | %+.0f %% |" % (label, name, differences[name],
                                                         100 * (differences[name] / jpeg - 1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
