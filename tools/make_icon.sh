#!/usr/bin/env bash
# Draws the program icon: two segments cut where they cross (each half in its
# own shade, the cut marked red) on the dialog's green, at 16, 32 and 48
# pixels, and writes them into one .ico. Needs ImageMagick.
#   tools/make_icon.sh [out.ico]     (default win/SenbunCut.ico)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-win/SenbunCut.ico}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Drawn on a 48-unit grid and scaled, so every size has the same picture.
mvg='
fill rgb(192,220,192) stroke rgb(40,90,40) stroke-width 2
roundrectangle 2,2 45,45 8,8
fill none stroke-linecap round stroke-width 4
stroke rgb(20,40,140) line 8,37 24,24
stroke rgb(60,130,230) line 24,24 40,11
stroke rgb(20,40,140) line 8,11 24,24
stroke rgb(60,130,230) line 24,24 40,37
fill rgb(220,30,30) stroke white stroke-width 2
circle 24,24 24,29
'
for size in 16 32 48; do
  scale=$(awk -v s="$size" 'BEGIN { printf "%.6f", s / 48 }')
  convert -size "${size}x${size}" xc:none -draw "scale $scale,$scale $mvg" \
          -depth 8 "PNG32:$tmp/$size.png"
done
convert "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" "$out"
echo "wrote $out"
