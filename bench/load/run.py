#!/usr/bin/python3
"""Load benchmark: pictures of about 0.3, 2 and 12 megapixels as colour JPEG,
greyscale JPEG, 24-bit BMP, 8-bit BMP, RGB TIFF, LZW and Deflate TIFF, PNG and
lossy and lossless WebP, each loaded through LoadPictureBitmap, next to a
peer measured on the same file in the same run.

The photographs come from Debian packages fetched with apt-get download and
unpacked with dpkg-deb -x into the work directory (nothing is installed);
when that is not possible the pictures are generated instead.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageFilter

PACKAGES = ["lomiri-wallpapers-16.04", "mate-backgrounds"]
SUNSET = "usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg"  # 4272 x 2848
RAINDROPS = "usr/share/backgrounds/mate/nature/RainDrops.jpg"  # 1920 x 1200
# (label, photograph, size it is scaled to or None for its own size)
PICTURES = [
    ("0.3 MP", SUNSET, (672, 448)),
    ("2.3 MP", RAINDROPS, None),
    ("12.2 MP", SUNSET, None),
]
GENERATED_SIZES = [(672, 448), (1920, 1200), (4272, 2848)]

MIB = 1024 * 1024


def save_jpeg(image, path):
    image.save(path, "JPEG", quality=90)


def save_grey_jpeg(image, path):
    image.convert("L").save(path, "JPEG", quality=90)


def save_bmp24(image, path):
    image.save(path, "BMP")


def save_bmp8(image, path):
    image.quantize(256).save(path, "BMP")


def save_tiff(image, path):
    image.save(path, "TIFF")


def save_lzw_tiff(image, path):
    image.save(path, "TIFF", compression="tiff_lzw")


def save_deflate_tiff(image, path):
    image.save(path, "TIFF", compression="tiff_adobe_deflate")


def save_png(image, path):
    image.save(path, "PNG")


def save_lossy_webp(image, path):
    image.save(path, "WEBP", quality=90)


def save_lossless_webp(image, path):
    image.save(path, "WEBP", lossless=True, method=0)


# (name, file name, writer, peer)
FORMATS = [
    ("colour JPEG", "colour.jpg", save_jpeg, "djpeg"),
    ("grey JPEG", "grey.jpg", save_grey_jpeg, "djpeg"),
    ("24-bit BMP", "rgb24.bmp", save_bmp24, "read2"),
    ("8-bit BMP", "pal8.bmp", save_bmp8, "read1"),
    ("RGB TIFF", "rgb.tif", save_tiff, "read2"),
    ("LZW TIFF", "lzw.tif", save_lzw_tiff, "decode"),
    ("Deflate TIFF", "deflate.tif", save_deflate_tiff, "decode"),
    ("PNG", "rgb.png", save_png, "decode"),
    ("lossy WebP", "lossy.webp", save_lossy_webp, "decode"),
    ("lossless WebP", "lossless.webp", save_lossless_webp, "decode"),
]
# Goal on the time ratio against each peer.
TIME_GOALS = {"djpeg": 1.05, "read2": 10.0, "read1": 8.0}
# Compressed TIFF, PNG and WebP: the load within 1.5 x the library's decode
# alone plus the colour reduction's cost, in the same run: these pictures
# are reduced as libjpeg's two-pass quantiser reduces a JPEG (colours
# chosen, error diffusion), so the cost allowed is that quantiser's on the
# same picture (djpeg -colors 256 less djpeg without it), or the 24-bit BMP
# load's where that is more.
DECODE_FACTOR = 1.5
# 8-bit BMP from 2.3 MP up: 6 x one read, and one byte per pel of peak memory
# (the bitmap) with 1 MB for the dither tables and the file's buffers.
LARGE_READ1_GOAL = 6.0
LARGE_PICTURE = 2e6
PEER_NAMES = {"djpeg": "djpeg -colors 256 -os2", "read2": "2 reads, 64 KB",
              "read1": "1 read, 64 KB",
              "decode": "library decode"}


def fetch_photographs(work):
    """Unpacks the packages into work/photos; None when that fails."""
    downloads = os.path.join(work, "downloads")
    photos = os.path.join(work, "photos")
    os.makedirs(downloads, exist_ok=True)
    try:
        subprocess.run(["apt-get", "download", *PACKAGES], cwd=downloads, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in sorted(os.listdir(downloads)):
            if name.endswith(".deb"):
                subprocess.run(["dpkg-deb", "-x", os.path.join(downloads, name), photos],
                               check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    if not all(os.path.exists(os.path.join(photos, p)) for _, p, _ in PICTURES):
        return None
    return photos


def generated_picture(size):
    """A picture with smooth regions, edges and noise, like a photograph."""
    noise = Image.effect_noise(size, 40).convert("L")
    red = Image.linear_gradient("L").resize(size)
    green = Image.radial_gradient("L").resize(size)
    base = Image.merge("RGB", (red, green, noise)).filter(ImageFilter.GaussianBlur(2))
    return Image.blend(base, Image.merge("RGB", (green, noise, red)), 0.3)


def source_pictures(photos):
    """(label, picture) for each size: the photographs, or generated pictures."""
    if photos is None:
        for size in GENERATED_SIZES:
            yield "%.1f MP generated" % (size[0] * size[1] / 1e6), generated_picture(size)
        return
    for label, path, size in PICTURES:
        image = Image.open(os.path.join(photos, path)).convert("RGB")
        if size is not None:
            image = image.resize(size, Image.LANCZOS)
        yield label, image


def measure(program, *args):
    out = subprocess.run([program, *map(str, args)], check=True, capture_output=True,
                         text=True).stdout
    return {k: float(v) for k, v in (item.split("=") for item in out.split())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the load_bench program")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "7")))
    parser.add_argument("--work", help="directory for the pictures (default: a temporary one)")
    parser.add_argument("--only", help="the formats to load, by name, separated by commas "
                        "(the 24-bit BMP is loaded too when a goal needs it)")
    options = parser.parse_args()
    work = options.work or tempfile.mkdtemp(prefix="pm-loadbench-")
    os.makedirs(work, exist_ok=True)
    try:
        djpeg = ["djpeg", "-colors", "256", "-os2", "-outfile", "/dev/null"]
        # Each measurement starts from the process as it stands after reading
        # an 8 x 8 file of the same kind: code loaded, tables built.
        tiny_picture = Image.new("RGB", (8, 8), (90, 120, 150))
        tiny = {}
        for name, file_name, writer, peer in FORMATS:
            tiny[name] = os.path.join(work, "tiny-" + file_name)
            writer(tiny_picture, tiny[name])
        start = {name: measure(options.program, "spawn", options.runs, *djpeg, tiny[name])
                 for name, _, _, peer in FORMATS if peer == "djpeg"}
        print("djpeg on an 8 x 8 file: %s; subtracted from its figures" % ", ".join(
            "%s %.2f ms, %.1f MB" % (name, s["ms"], s["rss_kb"] / 1024)
            for name, s in start.items()))
        photos = fetch_photographs(work)
        if photos is None:
            print("note: the photographs could not be fetched; using generated pictures")
        else:
            print("photographs: %s (from %s)" % (
                ", ".join(sorted({os.path.basename(p) for _, p, _ in PICTURES})),
                ", ".join(PACKAGES)))
        print("%d loads per file; medians of processor time (user + system)\n" % options.runs)
        print("peak memory: above each process's own on the 8 x 8 file")
        header = ("| picture | format | ours ms/MP | reader alone | peer | peer ms/MP | ratio |"
                  " goal | peak MB | bound MB |")
        print(header)
        print("|" + "---|" * (header.count("|") - 1))
        failures = 0
        for label, image in source_pictures(photos):
            bmp24_ms = None  # the 24-bit BMP load of this picture
            quantiser = os.path.join(work, label.split()[0] + "-quantiser.jpg")
            image.save(quantiser, "JPEG", quality=95)
            plain_djpeg = ["djpeg", "-os2", "-outfile", "/dev/null"]
            quantiser_ms = max(measure(options.program, "spawn", options.runs, *djpeg, quantiser)["ms"] -
                               measure(options.program, "spawn", options.runs, *plain_djpeg, quantiser)["ms"], 0)
            os.remove(quantiser)
            for name, file_name, writer, peer in FORMATS:
                if options.only and name not in options.only.split(",") and name != "24-bit BMP":
                    continue
                path = os.path.join(work, label.split()[0] + "-" + file_name)
                writer(image, path)
                ours = measure(options.program, "load", options.runs, path, tiny[name])
                pixels = ours["width"] * ours["height"]
                megapixels = pixels / 1e6
                picture_bytes = 794 + ((ours["width"] + 3) // 4) * 4 * ours["height"]
                if peer == "djpeg":
                    theirs = measure(options.program, "spawn", options.runs, *djpeg, path)
                    peer_ms = max(theirs["ms"] - start[name]["ms"], 1e-3)
                    bound = (theirs["rss_kb"] - start[name]["rss_kb"]) * 1024 + 2 * pixels
                elif peer == "decode":
                    peer_ms = measure(options.program, "decode", options.runs, path)["ms"]
                    # As for a 24-bit BMP, and the picture held as red,
                    # green and blue while it is reduced (a WebP file is
                    # held too).
                    bound = picture_bytes + 4 * pixels + 16 * MIB
                    if path.endswith(".webp"):
                        bound += os.path.getsize(path)
                    if name == "lossless WebP":
                        # libwebp decodes a lossless picture through its
                        # own buffer of 4 bytes a pixel.
                        bound += 4 * pixels
                else:
                    # Reads take a fraction of a millisecond: more runs steady them.
                    peer_ms = measure(options.program, "read", options.runs * 5,
                                      2 if peer == "read2" else 1, path)["ms"]
                    # The 8-bit picture, its bitmap (one byte per pel) and 16 MB.
                    bound = picture_bytes + pixels + 16 * MIB
                    if peer == "read1" and pixels >= LARGE_PICTURE:
                        bound = pixels + MIB
                if name == "24-bit BMP":
                    bmp24_ms = ours["ms"]
                ratio = ours["ms"] / peer_ms
                goal = TIME_GOALS.get(peer)
                if peer == "decode":
                    goal = (DECODE_FACTOR * peer_ms + max(bmp24_ms, quantiser_ms)) / peer_ms
                if peer == "read1" and pixels >= LARGE_PICTURE:
                    goal = LARGE_READ1_GOAL
                peak = (ours["rss_kb"] - ours["baseline_kb"]) * 1024
                time_ok = ratio <= goal
                memory_ok = peak <= bound
                failures += (not time_ok) + (not memory_ok)
                print("| %s | %s | %.1f | %.1f | %s | %.2f | %.2f | <= %.2f %s | %.1f | %.1f %s |" % (
                    label, name, ours["ms"] / megapixels, ours["reader_ms"] / megapixels,
                    PEER_NAMES[peer],
                    peer_ms / megapixels, ratio, goal,
                    "met" if time_ok else "MISSED", peak / MIB, bound / MIB,
                    "met" if memory_ok else "MISSED"))
                sys.stdout.flush()
                os.remove(path)
        print("\n%s" % ("all goals met" if failures == 0 else "%d goals missed" % failures))
    finally:
        if not options.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
