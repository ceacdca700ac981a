#!/usr/bin/python3
"""The clipboard-only mode against its peers: `quilvo "?f"` on the null
display (the clipboard a directory in /dev/shm) for colour and grey JPEG and
8-bit BMP pictures of 2.3 and 12.2 megapixels made from the load
benchmark's photograph (the sunset of lomiri-wallpapers-16.04, fetched with
apt-get download), next to `djpeg -colors 256 -os2` writing its file and
to one read of the file through a reused 64 KB buffer (load_bench read).
Medians of processor time; each program's run on an 8 x 8 file of the same
kind is taken off its figures (the process start). Goals: JPEG at most
1.05 x djpeg, 8-bit BMP at most 6 x the read.
"""
import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [("2.3 MP", (1856, 1237)), ("12.2 MP", None)]
GOALS = {"djpeg": 1.05, "read": 6.0}


def load_benchmark():
    found = importlib.util.spec_from_file_location("load_bench_run", os.path.join(HERE, "..", "load", "run.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build folder (quilvo, load_bench)")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "9")))
    options = parser.parse_args()
    quilvo = os.path.join(options.build, "viewer", "quilvo")
    load_bench = os.path.join(options.build, "bench", "load", "load_bench")
    work = tempfile.mkdtemp(prefix="pm-clipboard-only-")
    clipboard = tempfile.mkdtemp(prefix="pm-clipboard-only-", dir="/dev/shm")
    env = dict(os.environ, PM_DISPLAY="null", PM_CLIPBOARD=clipboard, HOME=work, XDG_RUNTIME_DIR=work)

    def measure(*args):
        out = subprocess.run([load_bench, *map(str, args)], env=env, check=True, capture_output=True,
                             text=True).stdout
        return float(dict(kv.split("=") for kv in out.split())["ms"])

    def djpeg(path):
        return measure("spawn", options.runs, "djpeg", "-colors", "256", "-os2", "-outfile",
                       os.path.join(clipboard, "djpeg.bmp"), path)

    load = load_benchmark()
    photos = load.fetch_photographs(work)
    if photos is None:
        sys.exit("the photograph could not be fetched")
    photo = Image.open(os.path.join(photos, load.SUNSET)).convert("RGB")
    kinds = [("colour JPEG", "jpg", lambda i, p: i.save(p, "JPEG", quality=90), "djpeg"),
             ("grey JPEG", "jpg", lambda i, p: i.convert("L").save(p, "JPEG", quality=90), "djpeg"),
             ("8-bit BMP", "bmp", lambda i, p: i.quantize(256).save(p, "BMP"), "read")]
    print("| picture | quilvo ?f ms | peer | peer ms | ratio | goal |")
    print("|---|---|---|---|---|---|")
    missed = 0
    for name, extension, save, peer in kinds:
        tiny = os.path.join(work, "tiny-%s.%s" % (name.split()[0], extension))
        save(Image.new("RGB", (8, 8), (90, 120, 150)), tiny)
        start = measure("spawn", options.runs, quilvo, "?" + tiny)
        peer_start = djpeg(tiny) if peer == "djpeg" else 0.0
        for label, size in SIZES:
            path = os.path.join(work, "%s-%s.%s" % (label.split()[0], name.split()[0], extension))
            save(photo if size is None else photo.resize(size, Image.LANCZOS), path)
            ours = measure("spawn", options.runs, quilvo, "?" + path) - start
            theirs = (djpeg(path) - peer_start) if peer == "djpeg" else measure("read", options.runs, 1, path)
            ratio = ours / theirs
            missed += ratio > GOALS[peer]
            print("| %s %s | %.1f | %s | %.2f | %.2f | <= %g %s |" % (
                label, name, ours, "djpeg -colors 256 -os2" if peer == "djpeg" else "1 read, 64 KB", theirs,
                ratio, GOALS[peer], "met" if ratio <= GOALS[peer] else "missed"), flush=True)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
