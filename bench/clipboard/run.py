#!/usr/bin/python3
"""The clipboard's benchmark: the copy step on the directory store, the
viewer's clipboard-only mode against djpeg, and a 12-megapixel picture's trip
through the X selection both ways against xclip passing the same PNG between
two of its own instances. Medians of wall-clock time; each figure stands next
to its peer of the same run."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image

WIDTH, HEIGHT = 4000, 3000
MP = WIDTH * HEIGHT / 1e6


def make_photo(path):
    """A smooth colour picture with fine detail, like a photograph's."""
    size = (WIDTH // 8, HEIGHT // 8)
    small = Image.new("RGB", size)
    small.putdata([((x * 255) // size[0], (y * 255) // size[1], ((x * y) // 97) % 256)
                   for y in range(size[1]) for x in range(size[0])])
    big = small.resize((WIDTH, HEIGHT), Image.BICUBIC)
    noise = Image.effect_noise((WIDTH, HEIGHT), 24).convert("RGB")
    Image.blend(big, noise, 0.15).save(path, quality=90)


def timed(command, env=None, cwd=None):
    start = time.perf_counter()
    subprocess.run(command, env=env, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def median_of(runs, command, env=None, cwd=None):
    return statistics.median(timed(command, env, cwd) for _ in range(runs))


def bench_values(program, args, env):
    out = subprocess.run([program] + args, env=env, check=True, capture_output=True, text=True).stdout
    return {name: float(value) for name, value in (line.split() for line in out.splitlines())}


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def offer(path, target, env):
    """xclip offering the file, once it owns the selection."""
    xclip = subprocess.Popen(["xclip", "-i", "-verbose", "-selection", "clipboard", "-t", target, path],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in xclip.stdout:
        if "Waiting for selection requests" in line:
            break
    return xclip


def xclip_peer(path, target, env):
    start = time.perf_counter()
    xclip = offer(path, target, env)
    subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    took = (time.perf_counter() - start) * 1000
    xclip.terminate()
    xclip.wait()
    return took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    options = parser.parse_args()
    runs = int(os.environ.get("BENCH_RUNS", "5"))
    build = os.path.abspath(options.build)
    bench = os.path.join(build, "bench", "clipboard", "clipboard_bench")
    quilvo = os.path.join(build, "viewer", "quilvo")
    # The user's runtime directory, else the machine's shared memory (also a tmpfs).
    runtime = os.environ.get("XDG_RUNTIME_DIR") or ("/dev/shm" if os.path.isdir("/dev/shm") else tempfile.gettempdir())
    with tempfile.TemporaryDirectory(dir=runtime) as work:
        photo = os.path.join(work, "photo.jpg")
        make_photo(photo)
        env = dict(os.environ, PM_DISPLAY="null", PM_CLIPBOARD=os.path.join(work, "clipboard"),
                   PM_INPUT="")
        copy = bench_values(bench, ["copy", photo, str(runs)], env)
        per_mp = copy["copy"] / MP
        print("directory store, 12 MP colour JPEG: load %.1f ms, copy step %.2f ms = %.3f ms/MP"
              " (goal <= 0.5: %s)" % (copy["load"], copy["copy"], per_mp, "met" if per_mp <= 0.5 else "missed"))
        ours = median_of(runs, [quilvo, "?" + photo], env, work)
        djpeg = median_of(runs, ["djpeg", "-colors", "256", "-os2", "-outfile", os.path.join(work, "F.bmp"), photo],
                          cwd=work)
        print("quilvo \"?f\" %.1f ms, djpeg -colors 256 -os2 %.1f ms: %.3f x (goal <= 1.05: %s)"
              % (ours, djpeg, ours / djpeg, "met" if ours / djpeg <= 1.05 else "missed"))

        server, display = start_xvfb()
        try:
            xenv = dict(os.environ, DISPLAY=display, PM_DISPLAY="x11", PM_CLIPBOARD="", PM_INPUT="",
                        XDG_RUNTIME_DIR=work)
            exported = bench_values(bench, ["export", photo, str(runs)], xenv)["export"]
            served = os.path.join(work, "served.png")
            for target, name in (("image/png", served), ("image/bmp", os.path.join(work, "served.bmp"))):
                with open(name, "wb") as out:
                    subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], env=xenv,
                                   check=True, stdout=out)
            pasteable = bench_values(bench, ["pasteable", photo, str(runs)], xenv)["pasteable"]
            peer = bench_values(bench, ["offer", served, "image/png", str(runs)], xenv)["offer"]
            print("X copy, the copy request to a paste possible: %.1f ms; xclip -i of the same PNG"
                  " until the server names it the owner: %.1f ms: %.2f x (goal <= 1.5: %s)"
                  % (pasteable, peer, pasteable / peer, "met" if pasteable / peer <= 1.5 else "missed"))
            peer = statistics.median(xclip_peer(served, "image/png", xenv) for _ in range(runs))
            print("X copy, WinSetClipbrdData to xclip -o done: %.1f ms; xclip to xclip, the same"
                  " %.1f MB PNG: %.1f ms: %.2f x (goal <= 2: %s)"
                  % (exported, os.path.getsize(served) / 1e6, peer, exported / peer,
                     "met" if exported / peer <= 2 else "missed"))
            # The import of the same PNG, or where the readers take no PNG,
            # of the BMP the holder serves, each next to xclip passing it.
            for target, name in (("image/png", served), ("image/bmp", os.path.join(work, "served.bmp"))):
                try:
                    imported = bench_values(bench, ["import", name, target, str(runs)], xenv)["import"]
                except subprocess.CalledProcessError:
                    print("X import of %s: not taken (the readers take no such file)" % target)
                    continue
                peer = statistics.median(xclip_peer(name, target, xenv) for _ in range(runs))
                print("X import of %s (%.1f MB), xclip -i to the bitmap: %.1f ms; xclip to xclip %.1f ms:"
                      " %.2f x (goal <= 2: %s)" % (target, os.path.getsize(name) / 1e6, imported, peer,
                                                  imported / peer, "met" if imported / peer <= 2 else "missed"))
                break
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
