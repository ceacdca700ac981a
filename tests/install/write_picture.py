#!/usr/bin/python3
"""write_picture.py MIME-TYPE DIR: writes a small colour picture of that type,
as Pillow makes it, into DIR under a name with the type's usual extension,
and prints the file's path; exits 1 when Pillow cannot write the type."""
import os
import sys

from PIL import Image


def main():
    mime, folder = sys.argv[1], sys.argv[2]
    Image.init()
    formats = [f for f, m in Image.MIME.items() if m == mime and f in Image.SAVE]
    if not formats:
        print("Pillow writes no %s" % mime)
        return 1
    fmt = "BMP" if "BMP" in formats else formats[0]
    extensions = [e for e, f in Image.registered_extensions().items() if f == fmt]
    usual = "." + mime.split("/")[1]
    extension = usual if usual in extensions else extensions[0]
    picture = Image.new("RGB", (64, 48))
    for y in range(48):
        for x in range(64):
            picture.putpixel((x, y), (x * 4, y * 5, 128))
    path = os.path.join(folder, "picture" + extension)
    picture.save(path, fmt)
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
