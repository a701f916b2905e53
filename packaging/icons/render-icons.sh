#!/usr/bin/env bash
# Draws the PNG sizes of the icon from lesson-player.svg; run by hand after changing the SVG
# (needs rsvg-convert from librsvg2-bin). The PNGs are kept in the repository, so that building
# the package needs no SVG renderer.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$here/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$here/lesson-player.svg" -o "$here/${size}x${size}/lesson-player.png"
done
