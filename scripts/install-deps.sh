#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need,
# only those that are missing, and says which.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev make pkg-config
  libgtest-dev libgmock-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libx11-dev libx11-xcb-dev libxcb-shm0-dev libxtst-dev libxext-dev libxfixes-dev libxrandr-dev libxinerama-dev
  libpng-dev libgif-dev libwebp-dev libtiff-dev libexif-dev
  python3 python3-pil python3-gi gir1.2-gtk-3.0
  xvfb openbox x11-utils x11-xserver-utils xclip xdotool imagemagick weston xwayland
  webp giflib-tools libtiff-tools netpbm feh nsxiv
  desktop-file-utils appstream lintian dpkg-dev fakeroot file man-db debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
