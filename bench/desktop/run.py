#!/usr/bin/python3
"""Runs the desktop benchmarks under private Xvfb servers and prints the figures.

Start: per case, in rounds, the viewer on the X server from its spawn to its
picture's pixels on the screen, the same start, load and paint on the null
display (viewer_paint_bench, spawned by the same spawner: in the process from
the viewer's start, and from its spawn, which the X/null goal is on), and the
peers (feh, nsxiv) from their spawn to their picture of the same file; the
medians of the rounds, and each ratio next to its goal. The cases: a 12-megapixel JPEG fitted on 1600 x 1000
(feh --scale-down, nsxiv fitting it into a window of the screen's size), the
same at its own size on a screen large enough, an 800 x 533 JPEG, and the
X start against the null display's for colour JPEG, 24-bit and 8-bit BMP and
PNG pictures of 0.4, 2.3 and 12.2 megapixels.
Present: the X11 display's own frame image of 2 megapixels put on a window
until the server has it, next to one memory copy of its pixels; a new frame
image's first present (fresh memory, the server's first look at it), in a
memory file and in a System V segment, at 2 MP and at the 12 MP picture's
own-size frame; and from
outside, the viewer showing a 2-megapixel picture on a screen just larger
than its frame, the whole screen covered and uncovered, timed until the
viewer has put its pixels back, next to one memory copy of the pixels of its
top-level window; medians of the same runs."""
import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
START_GOAL = 1.10
PRESENT_GOAL = 2.0
PRESENT_PICTURE = (1700, 1180)  # 2.0 megapixels
PRESENT_SCREEN = "1800x1300"
FITTED_SCREEN = "1600x1000"
LARGE_SCREEN = "4400x3100"
OWN_SIZE_FRAME = (4280, 2890)  # the 12.2 MP picture's frame at its own size
SMALL_PICTURE = (800, 533)
MIDDLE_PICTURE = (1856, 1237)  # 2.3 megapixels
# (the case's name, screen, picture file, peers: (name, command before the file, goal of quilvo / peer))
PEER_CASES = [
    ("12.2 MP JPEG fitted", FITTED_SCREEN, "colour.jpg",
     [("feh --scale-down", ["feh", "--scale-down"], 0.8),
      ("nsxiv fitted", ["nsxiv", "-s", "d", "-g", FITTED_SCREEN + "+0+0"], 0.8)]),
    ("12.2 MP JPEG own size", LARGE_SCREEN, "colour.jpg", [("feh", ["feh"], 1.0)]),
    ("800 x 533 JPEG", FITTED_SCREEN, "small-colour.jpg", [("feh", ["feh"], 1.0)]),
]
# The formats and sizes of the X start against the null display's.
FORMATS = [("colour JPEG", "colour.jpg"), ("24-bit BMP", "rgb24.bmp"), ("8-bit BMP", "pal8.bmp"),
           ("PNG", "rgb.png")]
SIZES = [("0.4 MP", "small-"), ("2.3 MP", "middle-"), ("12.2 MP", "")]


def viewer_pictures():
    """The 12-megapixel pictures of the viewer's first-paint benchmark."""
    found = importlib.util.spec_from_file_location("viewer_bench", os.path.join(HERE, "..", "viewer", "run.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def start_xvfb(screen):
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen + "x24",
                               "-nolisten", "tcp", "-br", "-dpi", "96"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def viewer_env(work, display, screen):
    env = dict(os.environ, DISPLAY=display, PM_DISPLAY="x11", PM_METRICS=screen + ":4:20", PM_SCALE="1",
               HOME=work, XDG_RUNTIME_DIR=work, XDG_DATA_HOME=work, XDG_CONFIG_HOME=work,
               PM_CLIPBOARD=work, PM_DRIVES="C=" + work)
    env.pop("PM_INPUT", None)
    env.pop("PM_SCREENSHOT", None)
    return env


def run(command, env):
    out = subprocess.run(command, env=env, capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(" ".join(command[:3]) + " failed: " + out.stderr.strip())
    return out.stdout


def measure_present(poll, present_bench, quilvo, big_picture, work, runs):
    from PIL import Image
    picture = os.path.join(work, "present.jpg")
    with Image.open(big_picture) as photo:
        photo.resize(PRESENT_PICTURE, Image.LANCZOS).save(picture, "JPEG", quality=90)
    server, display = start_xvfb(PRESENT_SCREEN)
    try:
        env = viewer_env(work, display, PRESENT_SCREEN)
        patches = os.path.join(work, "present.patches")
        run([poll, "reference", patches, "--", quilvo, picture], env)
        repeats = str(max(9, 4 * runs))
        fields = dict(kv.split("=") for kv in run([poll, "repaint", patches, repeats, "--", quilvo, picture],
                                                  env).split())
        fields["runs"] = repeats
        fields.update(direct_present(present_bench, repeats, PRESENT_PICTURE, env, ""))
    finally:
        server.terminate()
        server.wait()
    server, display = start_xvfb(LARGE_SCREEN)
    try:
        env = viewer_env(work, display, LARGE_SCREEN)
        fields.update(direct_present(present_bench, repeats, OWN_SIZE_FRAME, env, "large_"))
    finally:
        server.terminate()
        server.wait()
    return fields


def direct_present(present_bench, repeats, size, env, prefix):
    """desk_present_bench's figures for a frame image of size, in the memory
    the server offers (prefix + "direct_") and in a System V segment
    (prefix + "systemv_")."""
    fields = {}
    for kind, options in (("direct_", []), ("systemv_", ["systemv"])):
        direct = run([present_bench, repeats] + [str(n) for n in size] + options, env).split()
        fields.update((prefix + kind + k, v) for k, v in (kv.split("=") for kv in direct))
    return fields


def make_formats(work):
    """The viewer benchmark's 12-megapixel photograph in every format and
    size the cases take."""
    from PIL import Image
    viewer = viewer_pictures()
    viewer.make_pictures(work)
    with Image.open(os.path.join(work, "colour.jpg")) as photo:
        photo = photo.convert("RGB")
        for prefix, size in (("small-", SMALL_PICTURE), ("middle-", MIDDLE_PICTURE), ("", None)):
            picture = photo if size is None else photo.resize(size, Image.LANCZOS)
            if size is not None:
                picture.save(os.path.join(work, prefix + "colour.jpg"), "JPEG", quality=90)
                picture.save(os.path.join(work, prefix + "rgb24.bmp"), "BMP")
            picture.quantize(256).save(os.path.join(work, prefix + "pal8.bmp"), "BMP")
            picture.save(os.path.join(work, prefix + "rgb.png"), "PNG")


def time_start(tools, work, screen, picture, peers, runs):
    """Medians of the X start, the null display's start and each peer's, in
    interleaved rounds: {name: ms}."""
    server, display = start_xvfb(screen)
    try:
        env = viewer_env(work, display, screen)
        programs = {"quilvo": [tools["quilvo"], picture]}
        programs.update((name, command + [picture]) for name, command, _ in peers)
        patches = {name: os.path.join(work, "%d.patches" % i) for i, name in enumerate(programs)}
        for name, command in programs.items():
            run([tools["poll"], "reference", patches[name], "--"] + command, env)
        times = {name: [] for name in ["null", "null spawned"] + list(programs)}
        for _ in range(runs):
            # Spawned as the X case is, so that it also times itself from its spawn.
            command = [tools["poll"], "spawned", "--", tools["paint"], "1", picture]
            fields = dict(kv.split("=") for kv in run(command, env).split())
            times["null"].append(float(fields["viewer_ms"]))
            times["null spawned"].append(float(fields["spawned_ms"]))
            for name, command in programs.items():
                times[name].append(float(run([tools["poll"], "start", patches[name], "--"] + command, env)))
    finally:
        server.terminate()
        server.wait()
    return {name: statistics.median(values) for name, values in times.items()}


def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--only", choices=["peers", "formats", "present"],
                        help="one part of the benchmark (default: all)")
    args = parser.parse_args()
    runs = int(os.environ.get("BENCH_RUNS", "5"))
    tools = {"quilvo": os.path.join(args.build, "viewer", "quilvo"),
             "paint": os.path.join(args.build, "bench", "viewer", "viewer_paint_bench"),
             "poll": os.path.join(args.build, "bench", "desktop", "desk_screen_poll")}
    present_bench = os.path.join(args.build, "bench", "desktop", "desk_present_bench")
    missed = 0
    with tempfile.TemporaryDirectory() as work:
        print("making the pictures in", work, flush=True)
        make_formats(work)
        print(f"medians of {runs} rounds, spawn to the picture's pixels on the X server (Xvfb, no window "
              f"manager); null: the viewer's start, load and paint on the null display, to the first paint's "
              f"end, in the process (from the viewer's start, no process start) and from spawn (spawned as "
              f"the X case is: exec, dynamic linking and run-time start included); the X / null goal "
              f"is on the like-with-like ratio, from spawn", flush=True)
        if args.only in (None, "peers"):
            print("| case | screen | quilvo X ms | null ms | null ms from spawn | X / null | X / null from spawn "
                  "| peer | peer ms | quilvo / peer | goal |")
            print("|---|---|---|---|---|---|---|---|---|---|---|")
            for case, screen, name, peers in PEER_CASES:
                median = time_start(tools, work, screen, os.path.join(work, name), peers, runs)
                x_null = median["quilvo"] / median["null spawned"]
                missed += x_null > START_GOAL
                print(f"| {case} | {screen} | {median['quilvo']:.1f} | {median['null']:.1f} | "
                      f"{median['null spawned']:.1f} | {median['quilvo'] / median['null']:.2f} | {x_null:.2f} "
                      f"(<= {START_GOAL:.1f} {verdict(x_null, START_GOAL)}) | | | | |", flush=True)
                for peer, _, goal in peers:
                    ratio = median["quilvo"] / median[peer]
                    missed += ratio > goal
                    print(f"| | | | | | | | {peer} | {median[peer]:.1f} | {ratio:.2f} | <= {goal:.1f} "
                          f"{verdict(ratio, goal)} |", flush=True)
        if args.only in (None, "formats"):
            print("| picture | screen | quilvo X ms | null ms | null ms from spawn | X / null | "
                  "X / null from spawn | goal |")
            print("|---|---|---|---|---|---|---|---|")
            for size, prefix in SIZES:
                for label, name in FORMATS:
                    median = time_start(tools, work, LARGE_SCREEN, os.path.join(work, prefix + name), [], runs)
                    x_null = median["quilvo"] / median["null spawned"]
                    missed += x_null > START_GOAL
                    print(f"| {size} {label} | {LARGE_SCREEN} | {median['quilvo']:.1f} | {median['null']:.1f} | "
                          f"{median['null spawned']:.1f} | {median['quilvo'] / median['null']:.2f} | {x_null:.2f} | "
                          f"<= {START_GOAL:.1f} {verdict(x_null, START_GOAL)} |", flush=True)
        if args.only in (None, "present"):
            present = measure_present(tools["poll"], present_bench, tools["quilvo"],
                                      os.path.join(work, "colour.jpg"), work, runs)
            missed += report_present(present)
    return 1 if missed else 0


def report_present(present):
    """Prints the present figures; the number of goals missed."""
    pixels = int(present["width"]) * int(present["height"])
    present_ratio = float(present["repaint_ms"]) / float(present["copy_ms"])
    print(f"2.0 MP picture on a {PRESENT_SCREEN} screen, top-level window {present['width']} x "
          f"{present['height']} ({pixels / 1e6:.2f} MP), medians of {present['runs']} runs")
    print(f"  uncovered to pixels back      {float(present['repaint_ms']):8.2f} ms")
    print(f"  one copy of its X pixels      {float(present['copy_ms']):8.2f} ms   repaint / copy "
          f"{present_ratio:.2f}  goal <= {PRESENT_GOAL:.1f} {verdict(present_ratio, PRESENT_GOAL)}")
    direct_ratio = float(present["direct_present_ms"]) / float(present["direct_copy_ms"])
    memory = {"file": "XShmPutImage from a memory file", "systemv": "XShmPutImage from a System V segment",
              "plain": "XPutImage"}
    put = memory[present["direct_shared"]]
    print(f"{PRESENT_PICTURE[0]} x {PRESENT_PICTURE[1]} frame image of the X11 display, {put}, "
          f"medians of {present['runs']} runs")
    print(f"  present, until the server has it {float(present['direct_present_ms']):6.2f} ms")
    print(f"  screen turned into it and put    {float(present['direct_take_present_ms']):6.2f} ms")
    print(f"  one copy of its X pixels         {float(present['direct_copy_ms']):6.2f} ms   present / copy "
          f"{direct_ratio:.2f}  goal <= {PRESENT_GOAL:.1f} {verdict(direct_ratio, PRESENT_GOAL)}")
    for size, screen, prefix in ((PRESENT_PICTURE, PRESENT_SCREEN, ""), (OWN_SIZE_FRAME, LARGE_SCREEN, "large_")):
        print(f"a new {size[0]} x {size[1]} frame image on {screen}, as at a program's first present:")
        for kind in ("direct_", "systemv_"):
            key = prefix + kind
            print(f"  {memory[present[key + 'shared']]:38}  screen turned into its fresh memory "
                  f"{float(present[key + 'fresh_take_ms']):6.2f} ms, first put {float(present[key + 'fresh_put_ms']):6.2f} "
                  f"ms, the two as the first present {float(present[key + 'fresh_take_present_ms']):6.2f} ms")
    return int(present_ratio > PRESENT_GOAL) + int(direct_ratio > PRESENT_GOAL)


if __name__ == "__main__":
    sys.exit(main())
