#!/usr/bin/env bash
# Redraws the application icon with ImageMagick, at every size the desktop
# looks for. The PNGs are committed, so the build does not need ImageMagick;
# run this only after changing the drawing below, and change
# com.kelpforge.Rowmend.svg (the same drawing, by hand) with it. The drawing
# is made on a 512 px canvas and scaled down, which keeps the edges smooth.
set -euo pipefail
cd "$(dirname "$0")"

id=com.kelpforge.Rowmend
window='#353535'    # the theme's window colour
blue='#2a82da'      # the theme's highlight: the heading row
cell='#8c8c8c'
mended='#ffffff'    # the row that was put right

drawing=(-fill "$window" -draw "roundrectangle 32,32 479,479 80,80"
    -fill "$blue" -draw "roundrectangle 96,112 415,167 12,12")
for y in 200 272 344; do
    fill=$cell
    [ "$y" = 272 ] && fill=$mended
    for x in 96 208 320; do
        drawing+=(-fill "$fill" -draw "roundrectangle $x,$y $((x + 95)),$((y + 39)) 8,8")
    done
done

for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "${size}x${size}"
    convert -size 512x512 xc:none -stroke none "${drawing[@]}" -resize "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time "PNG32:${size}x${size}/$id.png"
done
