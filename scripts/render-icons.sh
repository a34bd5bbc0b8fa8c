#!/usr/bin/env bash
# Renders the application icon, desktop/icons/addressbook.svg, into the PNG
# sizes of the hicolor theme beside it (desktop/icons/NxN/addressbook.png).
# Run by hand (`make icons`) when the drawing changes, and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert --width "$size" --height "$size" addressbook.svg --output "${size}x${size}/addressbook.png"
done
