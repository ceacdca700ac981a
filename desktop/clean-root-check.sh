#!/bin/sh
# clean-root-check.sh PACKAGE.deb [ROOT]
# Installs the package with apt-get into a minimal Debian 12 root made by
# debootstrap (as root; the root is kept for another run when ROOT is given),
# then puts a picture on the clipboard with the viewer installed there, on
# the null display, and says whether the bitmap arrived.
set -eu
deb=$(readlink -f "$1")
root=${2:-$(mktemp -d)}
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/package.deb"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/package.deb

# A 2 x 2 grey 24-bit BMP, written without any tool the root lacks.
printf 'BM\106\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\2\0\0\0\2\0\0\0\1\0\030\0\0\0\0\0\020\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' \
  > "$root/tmp/pic.bmp"
printf '\200\200\200\200\200\200\0\0\200\200\200\200\200\200\0\0' >> "$root/tmp/pic.bmp"
rm -rf "$root/tmp/clip"
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp XDG_RUNTIME_DIR=/tmp PM_DISPLAY=null PM_CLIPBOARD=/tmp/clip \
  quilvo "?/tmp/pic.bmp"
test -s "$root/tmp/clip/bitmap.bmp"
echo "clean-root-check: the viewer installed in $root put the picture on the clipboard"
