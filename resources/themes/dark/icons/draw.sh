#!/usr/bin/env bash
# Redraws the dark theme's icons with ImageMagick. The PNGs are committed, so
# the build does not need ImageMagick and the program needs no SVG plugin; run
# this only after changing a drawing below. Each icon is drawn on a 64 px
# canvas and scaled down, which gives smooth edges at 16 px and 32 px (@2x).
set -euo pipefail
cd "$(dirname "$0")"

blue='#2a82da'   # the palette's highlight
frame='#8c8c8c'  # a border that stands out from the 42,42,42 base
dim='#5a5a5a'    # borders and marks of disabled controls
mark='#ffffff'
base='#2a2a2a'
dimbase='#353535'

draw() { # name, then ImageMagick drawing options
    local name=$1
    shift
    for size in 16 32; do
        local out="$name.png"
        [ "$size" = 32 ] && out="$name@2x.png"
        convert -size 64x64 xc:none "$@" -resize "${size}x${size}" -strip \
            -define png:exclude-chunks=date,time "PNG32:$out"
    done
}

# Shapes, each an ImageMagick drawing for the given colours.
box() { # border colour, fill colour
    shape=(-fill "$2" -stroke "$1" -strokewidth 5 -draw "roundrectangle 6,6 57,57 10,10")
}
ring() { # border colour, fill colour
    shape=(-fill "$2" -stroke "$1" -strokewidth 5 -draw "circle 32,32 32,7")
}
tick=(-fill none -stroke "$mark" -strokewidth 8 -draw "polyline 16,33 28,45 48,19")
dimtick=(-fill none -stroke "$dim" -strokewidth 8 -draw "polyline 16,33 28,45 48,19")
dot=(-fill "$mark" -stroke none -draw "circle 32,32 32,19")
dimdot=(-fill "$dim" -stroke none -draw "circle 32,32 32,19")

box "$frame" "$base" && draw checkbox_unchecked "${shape[@]}"
box "$blue" "$base" && draw checkbox_unchecked_hover "${shape[@]}"
box "$dim" "$dimbase" && draw checkbox_unchecked_disabled "${shape[@]}"
box "$blue" "$blue" && draw checkbox_checked "${shape[@]}" "${tick[@]}"
box "$dim" "$dimbase" && draw checkbox_checked_disabled "${shape[@]}" "${dimtick[@]}"

ring "$frame" "$base" && draw radio_unchecked "${shape[@]}"
ring "$blue" "$base" && draw radio_unchecked_hover "${shape[@]}"
ring "$dim" "$dimbase" && draw radio_unchecked_disabled "${shape[@]}"
ring "$blue" "$base" && draw radio_checked "${shape[@]}" "${dot[@]}"
ring "$dim" "$dimbase" && draw radio_checked_disabled "${shape[@]}" "${dimdot[@]}"

# Triangles: the combo box arrow and the tree branches.
draw arrow_down -fill '#dcdcdc' -stroke none -draw "polygon 14,22 50,22 32,44"
draw arrow_down_disabled -fill "$dim" -stroke none -draw "polygon 14,22 50,22 32,44"
draw branch_closed -fill '#dcdcdc' -stroke none -draw "polygon 24,14 46,32 24,50"
draw branch_open -fill '#dcdcdc' -stroke none -draw "polygon 14,24 50,24 32,46"
