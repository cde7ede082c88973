#!/usr/bin/env bash
# Draws the program's 32 x 32, 256-colour icon with ImageMagick: two waves,
# one a little behind the other, on a dark rounded tile. The PNG is kept in
# the repository; run this only to change the picture.
#   app/icons/draw-icon.sh app/icons/wavtwin.png
set -euo pipefail
out=${1:?usage: draw-icon.sh OUT.png}

wave() {  # phase amplitude centre: a polyline over the tile's width
  awk -v ph="$1" -v amp="$2" -v mid="$3" 'BEGIN {
    for (x = 4; x <= 28; x += 0.5) {
      y = mid - amp * sin((x - 4) / 24 * 2 * 3.14159265 * 1.5 + ph) * (0.55 + 0.45 * sin((x - 4) / 24 * 3.14159265))
      printf "%s%.2f,%.2f ", (x > 4 ? "L " : ""), x, y
    }
  }'
}

convert -size 32x32 xc:none \
  -fill '#1d2b4f' -stroke '#0e1730' -strokewidth 1 -draw 'roundrectangle 0.5,0.5 31.5,31.5 6,6' \
  -fill transparent -stroke '#f29c38' -strokewidth 1.8 -draw "path 'M $(wave 0.6 7 19)'" \
  -fill transparent -stroke '#7fd6ff' -strokewidth 1.8 -draw "path 'M $(wave 0 7 14)'" \
  -colors 256 -type PaletteAlpha "PNG8:$out"
