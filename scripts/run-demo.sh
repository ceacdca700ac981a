#!/usr/bin/env bash
# Builds the viewer (in build/, or in BUILD_DIR: absolute or relative to the
# top of the tree) and runs it on the sample pictures in samples/. Where an X
# display is named (DISPLAY), the viewer opens in a real window there. Without
# one it runs on the null display: it presses the name button to show the
# first picture, then steps through the others with ">|" and the name button,
# leaving a screenshot of each in out/ (BMP files with PNG copies).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quilvo

if [ -n "${DISPLAY:-}" ]; then
  echo "Opening the viewer on the X display $DISPLAY in samples/: press the wide name button to show the picture it names, >| and |< to step, close the window to end."
  if (cd samples && PM_DISPLAY=x11 "$build/viewer/quilvo"); then
    exit 0
  fi
  echo "The X display could not be used; running on the null display instead."
fi

echo "No X display: the demo runs on the null display (PM_DISPLAY=null), no window opens, and the screenshots in out/ show what it drew."

out=$root/out
mkdir -p "$out"
rm -f "$out"/demo-*.bmp "$out"/demo-*.png

# The frame opens at (100, 100) with 4-pixel borders: the client starts at
# (104, 104), the button row is 28 pixels high, ">|" lies at x 144-183 and
# the name button from x 204 on.
script=$out/demo-input.txt
{
  echo "wait 300"
  echo "screenshot $out/demo-0-start.bmp"
  echo "click 1 300 118"
  echo "wait 700"
  echo "screenshot $out/demo-1.bmp"
  for n in 2 3 4 5; do
    echo "click 1 164 118"
    echo "wait 300"
    echo "click 1 300 118"
    echo "wait 700"
    echo "screenshot $out/demo-$n.bmp"
  done
  echo "end"
} >"$script"

(cd samples && PM_DISPLAY=null PM_METRICS=800x600:4:20 PM_INPUT="$script" "$build/viewer/quilvo")

/usr/bin/python3 - "$out" <<'PY'
import glob, os, sys
from PIL import Image
for bmp in sorted(glob.glob(os.path.join(sys.argv[1], "demo-*.bmp"))):
    Image.open(bmp).save(bmp[:-4] + ".png")
PY
echo "Screenshots (BMP, with PNG copies):"
ls -1 "$out"/demo-*.png
