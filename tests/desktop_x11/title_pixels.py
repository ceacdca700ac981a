# The title bar of a window picture: one line per pixel row of the top
# 'rows' rows, '.' where the pixel has the title bar's colour (that of the
# middle of its top row, 5 pixels down), '#' elsewhere (the title's text).
import sys
from PIL import Image

image = Image.open(sys.argv[1]).convert("RGB")
rows = int(sys.argv[2])
background = image.getpixel((image.width // 2, 5))
for y in range(min(rows, image.height)):
    print("".join("." if image.getpixel((x, y)) == background else "#" for x in range(image.width)))
