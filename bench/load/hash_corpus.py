#!/usr/bin/python3
"""Hashes of the bitmaps LoadPictureBitmap makes of a corpus of pictures, to
show that a change of the readers or the loader keeps every result.

The corpus: the pictures the readers' tests write (kept through
PM_FIXTURE_DUMP), the fuzzers' seeds, the samples, and the load benchmark's
formats of one small generated picture. Builds hash_corpus and the readers'
tests in the build directory (default build/) and prints one line per load:

    bench/load/hash_corpus.py > before.txt   # ... change ...
    bench/load/hash_corpus.py > after.txt && diff before.txt after.txt
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import run  # noqa: E402  the benchmark's file formats

TESTS = ["tests/readers/readers_test", "tests/readers_jpeg/readers_jpeg_test"]


def bench_picture():
    """A fixed picture with gradients, edges and fine detail."""
    size = (173, 97)
    red = Image.linear_gradient("L").resize(size)
    green = Image.radial_gradient("L").resize(size)
    blue = Image.new("L", size)
    blue.putdata([(x * 31 + y * 17 + (x * y) % 23) % 256
                  for y in range(size[1]) for x in range(size[0])])
    image = Image.merge("RGB", (red, green, blue))
    draw = ImageDraw.Draw(image)
    draw.ellipse((20, 10, 90, 80), fill=(250, 240, 10))
    draw.line((0, 96, 172, 0), fill=(0, 0, 0), width=3)
    return image


def make_corpus(build, corpus):
    env = dict(os.environ, PM_DISPLAY="null",
               PM_FIXTURE_DUMP=os.path.join(corpus, "fixtures"))
    for test in TESTS:
        subprocess.run([os.path.join(build, test)], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(ROOT, "fuzz/make_seeds.py"),
                    os.path.join(corpus, "seeds")], check=True)
    samples = os.path.join(corpus, "samples")
    os.makedirs(samples)
    for name in os.listdir(os.path.join(ROOT, "samples")):
        if not name.endswith(".py"):
            shutil.copy(os.path.join(ROOT, "samples", name), samples)
    pictures = os.path.join(corpus, "bench")
    os.makedirs(pictures)
    image = bench_picture()
    for _, file_name, writer, _ in run.FORMATS:
        writer(image, os.path.join(pictures, file_name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    options = parser.parse_args()
    subprocess.run(["cmake", "--build", options.build, "-j4", "--target", "hash_corpus",
                    "readers_test", "readers_jpeg_test"], check=True, stdout=subprocess.DEVNULL)
    corpus = tempfile.mkdtemp(prefix="pm-corpus-")
    try:
        make_corpus(options.build, corpus)
        files = sorted(os.path.relpath(os.path.join(d, f), corpus)
                       for d, _, names in os.walk(corpus) for f in names)
        sys.stdout.flush()
        subprocess.run([os.path.join(options.build, "bench/load/hash_corpus"), *files],
                       cwd=corpus, env=dict(os.environ, PM_DISPLAY="null"), check=True,
                       stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(corpus)


if __name__ == "__main__":
    main()
