#!/usr/bin/python3
"""Runs the desktop benchmarks under private Xvfb servers and prints the figures.

Start: per round, in this order, the viewer on the X server from its start
to its picture's pixels on the screen, the same start, load and paint on the
null display (viewer_paint_bench), and feh's start to its picture for the
same file; the medians of the rounds and their ratios.
Present: the X11 display's own frame image of 2 megapixels put on a window
until the server has it, next to one memory copy of its pixels; and from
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
        direct = run([present_bench, repeats] + [str(n) for n in PRESENT_PICTURE], env).split()
        fields.update(("direct_" + k, v) for k, v in (kv.split("=") for kv in direct))
        return fields
    finally:
        server.terminate()
        server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--screen", default="4400x3100",
                        help="the X screen and the layer's screen, WIDTHxHEIGHT (default: room for the "
                             "picture at its own size)")
    args = parser.parse_args()
    runs = int(os.environ.get("BENCH_RUNS", "5"))
    quilvo = os.path.join(args.build, "viewer", "quilvo")
    paint = os.path.join(args.build, "bench", "viewer", "viewer_paint_bench")
    poll = os.path.join(args.build, "bench", "desktop", "desk_screen_poll")
    present_bench = os.path.join(args.build, "bench", "desktop", "desk_present_bench")
    with tempfile.TemporaryDirectory() as work:
        print("making a 12-megapixel colour JPEG in", work, flush=True)
        viewer = viewer_pictures()
        viewer.make_pictures(work)
        picture = os.path.join(work, "colour.jpg")
        server, display = start_xvfb(args.screen)
        try:
            env = viewer_env(work, display, args.screen)
            programs = {"quilvo": [quilvo, picture], "feh": ["feh", picture]}
            for name, command in programs.items():
                run([poll, "reference", os.path.join(work, name + ".patches"), "--"] + command, env)
            times = {"quilvo": [], "null": [], "feh": []}
            for _ in range(runs):
                for name in ("quilvo", "null", "feh"):
                    if name == "null":
                        fields = dict(kv.split("=") for kv in run([paint, "1", picture], env).split())
                        times[name].append(float(fields["viewer_ms"]))
                    else:
                        command = [poll, "start", os.path.join(work, name + ".patches"), "--"] + programs[name]
                        times[name].append(float(run(command, env)))
        finally:
            server.terminate()
            server.wait()
        present = measure_present(poll, present_bench, quilvo, picture, work, runs)
    median = {name: statistics.median(values) for name, values in times.items()}
    ratio = median["quilvo"] / median["null"]
    verdict = "met" if ratio <= START_GOAL else "MISSED"
    print(f"12.2 MP colour JPEG on a {args.screen} screen, medians of {runs} rounds")
    print(f"  quilvo start to picture on X  {median['quilvo']:8.1f} ms")
    print(f"  quilvo start to paint on null {median['null']:8.1f} ms   X / null {ratio:.2f}"
          f"  goal <= {START_GOAL:.2f} {verdict}")
    print(f"  feh start to picture on X     {median['feh']:8.1f} ms   quilvo / feh "
          f"{median['quilvo'] / median['feh']:.2f}")
    for name, values in times.items():
        print(f"  {name} runs: " + " ".join(f"{v:.1f}" for v in values))
    pixels = int(present["width"]) * int(present["height"])
    present_ratio = float(present["repaint_ms"]) / float(present["copy_ms"])
    present_verdict = "met" if present_ratio <= PRESENT_GOAL else "MISSED"
    print(f"2.0 MP picture on a {PRESENT_SCREEN} screen, top-level window {present['width']} x "
          f"{present['height']} ({pixels / 1e6:.2f} MP), medians of {present['runs']} runs")
    print(f"  uncovered to pixels back      {float(present['repaint_ms']):8.2f} ms")
    print(f"  one copy of its X pixels      {float(present['copy_ms']):8.2f} ms   repaint / copy "
          f"{present_ratio:.2f}  goal <= {PRESENT_GOAL:.1f} {present_verdict}")
    direct_ratio = float(present["direct_present_ms"]) / float(present["direct_copy_ms"])
    direct_verdict = "met" if direct_ratio <= PRESENT_GOAL else "MISSED"
    put = "XShmPutImage" if present["direct_shared"] == "1" else "XPutImage"
    print(f"{PRESENT_PICTURE[0]} x {PRESENT_PICTURE[1]} frame image of the X11 display, {put}, "
          f"medians of {present['runs']} runs")
    print(f"  present, until the server has it {float(present['direct_present_ms']):6.2f} ms")
    print(f"  screen turned into it and put    {float(present['direct_take_present_ms']):6.2f} ms")
    print(f"  one copy of its X pixels         {float(present['direct_copy_ms']):6.2f} ms   present / copy "
          f"{direct_ratio:.2f}  goal <= {PRESENT_GOAL:.1f} {direct_verdict}")
    return 0 if ratio <= START_GOAL and direct_ratio <= PRESENT_GOAL else 1


if __name__ == "__main__":
    sys.exit(main())
