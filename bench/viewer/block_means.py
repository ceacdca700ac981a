#!/usr/bin/python3
"""Block means of fitted photographs: the viewer shows the 4272 x 2848 sunset
of lomiri-wallpapers-16.04 on the null display at several screen sizes, and
after a move of its frame; every 16 x 16 block of the shown picture is set
against the same block of an area-average (box filter) reduction of the
bitmap it was drawn from (the loaded bitmap, taken from the clipboard of a
clipboard-only run) to the shown size. The rule: within 6 levels on each
channel; it is judged on the repaint after the move, which draws from the
whole bitmap (a first paint may come from a smaller decode, which the tests
judge). Beside it, for both paints, the same against the photograph itself
(decoded in true colour by Pillow's libjpeg): the mean, 99th percentile
and worst block.

The photograph comes from its Debian package, fetched with apt-get download
and unpacked with dpkg-deb -x into the work directory (nothing installed).
"""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

PACKAGE = "lomiri-wallpapers-16.04"
SUNSET = "usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg"
SCREENS = ["1600x1000", "1366x768", "1280x800", "1920x1080"]
BLOCK = 16
GOAL = 6.0
# The null display's frame metrics (PM_METRICS defaults): sizing border and
# title bar; the button row is the title bar and 8.
BORDER = 4
TITLE_BAR = 20


def fetch(work):
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    subprocess.run(["apt-get", "download", PACKAGE], cwd=downloads, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in os.listdir(downloads):
        if name.endswith(".deb"):
            subprocess.run(["dpkg-deb", "-x", os.path.join(downloads, name),
                            os.path.join(work, "photos")], check=True)
    return os.path.join(work, "photos", SUNSET)


def run_viewer(program, argument, env, script=None):
    full = dict(os.environ, PM_DISPLAY="null", **env)
    if script is not None:
        full["PM_INPUT"] = script
    subprocess.run([program, *argument], env=full, check=True)


def picture_area(shot):
    """The frame's picture area in a screenshot: the frame is what is not
    the desktop's colour; inside it the sizing border, the title bar above
    and the button row below."""
    rgb = shot.convert("RGB")
    desktop = rgb.getpixel((rgb.size[0] - 1, rgb.size[1] // 2))
    frame = Image.frombytes("L", rgb.size, bytes(
        0 if p == desktop else 255 for p in rgb.getdata())).getbbox()
    return (frame[0] + BORDER, frame[1] + BORDER + TITLE_BAR,
            frame[2] - BORDER, frame[3] - BORDER - TITLE_BAR - 8)


def block_means(image):
    """16 x 16 block means of each channel, as float images."""
    w, h = image.size
    w, h = w // BLOCK * BLOCK, h // BLOCK * BLOCK
    return [c.convert("F").crop((0, 0, w, h)).reduce(BLOCK) for c in image.convert("RGB").split()]


def worst_block(shown, size, loaded):
    """The worst, the 99th percentile and the mean block differences of the
    shown picture of that size (its top, where it reaches past the screen)."""
    box = loaded.convert("RGB").resize(size, Image.BOX).crop((0, 0) + shown.size)
    got, want = block_means(shown), block_means(box)
    worst, diffs = 0.0, []
    for g, w in zip(got, want):
        a, b = list(g.getdata()), list(w.getdata())
        channel = [abs(x - y) for x, y in zip(a, b)]
        diffs.append(channel)
        worst = max(worst, max(channel))
    per_block = sorted(max(d) for d in zip(*diffs))
    return worst, per_block[int(0.99 * (len(per_block) - 1))], sum(per_block) / len(per_block)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the quilvo program")
    parser.add_argument("--work", help="directory for the photograph (default: a temporary one)")
    options = parser.parse_args()
    work = options.work or tempfile.mkdtemp(prefix="pm-blockmeans-")
    photo = fetch(work)
    clipboard = os.path.join(work, "clipboard")
    os.makedirs(clipboard, exist_ok=True)
    run_viewer(options.program, ["?" + photo], {"PM_CLIPBOARD": clipboard})
    loaded = Image.open(os.path.join(clipboard, "bitmap.bmp"))
    photograph = Image.open(photo).convert("RGB")
    print("| screen | paint | shown | worst block | 99th percentile | goal | photograph: mean | 99th | worst |")
    print("|---|---|---|---|---|---|---|---|---|")
    missed = 0
    for screen in SCREENS:
        for moved in (False, True):
            shot_path = os.path.join(work, "shot-%s-%d.bmp" % (screen, moved))
            script = os.path.join(work, "script.txt")
            with open(script, "w") as f:
                if moved:  # a drag of the title bar by odd amounts, then a repaint
                    f.write("wait 300\ndown 1 300 %d\nmoveby 37 -21\nup 1\nwait 500\n"
                            % (int(screen.split("x")[1]) - BORDER - 8))
                f.write("wait 300\nscreenshot %s\nend\n" % shot_path)
            run_viewer(options.program, [photo, "0", "0", "400", "400"],
                       {"PM_METRICS": screen}, script)
            shot = Image.open(shot_path)
            area = picture_area(shot)
            left, top = area[0], area[1]
            if not moved:  # the frame placed whole: the picture's size
                size = (area[2] - area[0], area[3] - area[1])
            shown = shot.convert("RGB").crop(
                (left, top, min(left + size[0], shot.size[0]), min(top + size[1], shot.size[1])))
            photo_worst, photo_p99, photo_mean = worst_block(shown, size, photograph)
            rule = "| | |"
            if moved:  # drawn from the whole bitmap
                worst, p99, _ = worst_block(shown, size, loaded)
                verdict = "met" if worst <= GOAL else "missed"
                missed += worst > GOAL
                rule = "%.2f | %.2f | <= %g %s |" % (worst, p99, GOAL, verdict)
            print("| %s | %s | %d x %d at %d, %d | %s %.2f | %.2f | %.2f |" % (
                screen, "after a move" if moved else "first", size[0], size[1], left, top,
                rule, photo_mean, photo_p99, photo_worst))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
