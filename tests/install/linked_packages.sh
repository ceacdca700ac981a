#!/bin/sh
# linked_packages.sh PROGRAM...: the Debian packages that hold the shared
# libraries the programs name themselves (their NEEDED entries, found where
# the dynamic loader finds them), one a line.
set -e
for program; do
  map=$(ldd "$program")
  readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | while read -r soname; do
    lib=$(printf '%s\n' "$map" | awk -v so="$soname" '$1 == so && $3 ~ /^\// {print $3}')
    [ -n "$lib" ] || { echo "$program: $soname not found" >&2; exit 1; }
    dpkg -S "$lib" 2>/dev/null || dpkg -S "$(readlink -f "$lib")"
  done
done | cut -d: -f1 | sort -u
