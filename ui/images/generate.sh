#!/bin/sh
# Regenerates the pictures of the main window from drawing commands (ImageMagick 6).
# Run from anywhere: ui/images/generate.sh. The results are checked in; the build only packs them.
set -eu
cd "$(dirname "$0")"
C=convert

# Status and button pictures, 16 by 16, drawn at 4x and scaled down for smooth edges.
small() { # name, draw commands...
    name=$1; shift
    $C -size 64x64 xc:none "$@" -resize 16x16 "PNG32:$name.png"
}
small item-error -fill '#d93a2b' -draw 'circle 32,32 32,3' \
    -fill white -draw 'roundrectangle 27,12 37,40 4,4' -draw 'circle 32,50 32,44'
small item-update -fill none -stroke '#2f7d32' -strokewidth 9 \
    -draw 'arc 10,10 54,54 -30,250' \
    -stroke none -fill '#2f7d32' -draw 'polygon 40,2 62,24 34,28'
small item-stop -fill '#c0392b' -draw 'roundrectangle 12,12 52,52 8,8'
small item-remove -stroke '#8c8c8c' -strokewidth 10 \
    -draw 'stroke-linecap round line 16,16 48,48' -draw 'stroke-linecap round line 48,16 16,48'
small advertise -fill '#f5a623' -draw 'polygon 8,24 26,24 50,8 50,56 26,40 8,40' \
    -fill '#ffd27a' -draw 'rectangle 14,40 24,56' \
    -fill none -stroke '#f5a623' -strokewidth 4 -draw 'arc 50,20 62,44 -60,60'

# Ribbon for new photos: a band across the top right corner, 112 by 112.
$C -background none -fill white -font DejaVu-Sans-Bold -pointsize 64 label:NEW -rotate 45 \
    +repage ribbon-text.png
$C -size 448x448 xc:none \
    -fill '#00000030' -draw 'polygon 178,0 348,0 448,100 448,270' \
    -fill '#e23b2e' -draw 'polygon 170,0 340,0 448,108 448,278' \
    -fill '#ff7a6e' -draw 'polygon 170,0 186,0 448,262 448,278' \
    ribbon-text.png -gravity center -geometry +128-128 -composite \
    -resize 112x112 PNG32:new-ribbon.png
rm -f ribbon-text.png

# Empty-list hint: a plain camera, 70 by 70.
$C -size 280x280 xc:none \
    -fill '#8a96a3' -draw 'roundrectangle 20,70 260,230 28,28' \
    -draw 'roundrectangle 90,40 190,90 14,14' \
    -fill white -draw 'circle 140,150 140,88' \
    -fill '#8a96a3' -draw 'circle 140,150 140,104' \
    -fill '#c5ccd4' -draw 'circle 140,150 140,126' \
    -fill white -draw 'circle 218,100 218,88' \
    -resize 70x70 PNG32:instagram.png

# Spinners: eight dots whose brightness runs round, one frame per step.
spinner() { # name, size, dot radius, ring radius
    name=$1 size=$2 dot=$3 ring=$4
    frames=""
    for f in 0 1 2 3 4 5 6 7; do
        draw=""
        for i in 0 1 2 3 4 5 6 7; do
            age=$(( (f - i + 8) % 8 ))
            grey=$(( 60 + age * 24 ))
            x=$(awk "BEGIN{printf \"%.1f\", $size*2+$ring*4*sin($i*3.14159265/4)}")
            y=$(awk "BEGIN{printf \"%.1f\", $size*2-$ring*4*cos($i*3.14159265/4)}")
            r=$(awk "BEGIN{printf \"%.1f\", $y-$dot*4}")
            draw="$draw -fill \"rgb($grey,$(( grey + 10 )),$(( grey + 30 )))\" -draw \"circle $x,$y $x,$r\""
        done
        eval $C -size $((size * 4))x$((size * 4)) xc:white $draw -resize ${size}x$size "$name-$f.png"
        frames="$frames $name-$f.png"
    done
    $C -delay 10 -loop 0 $frames "$name.gif"
    rm -f $frames
}
spinner progress 16 1.5 5.5
spinner progress-big 64 5 22

# Application icon: a glimmering lens on a blue tile, every size drawn from the 1024 master.
$C -size 1024x1024 xc:none \
    \( -size 1024x1024 gradient:'#27c2d6'-'#2b4fd0' \) \
    \( -size 1024x1024 xc:none -fill white -draw 'roundrectangle 32,32 992,992 200,200' \) \
    -delete 0 -compose DstIn -composite -compose Over \
    -fill white -draw 'roundrectangle 176,330 848,800 90,90' \
    -draw 'roundrectangle 360,230 600,360 40,40' \
    -fill '#2b5ad4' -draw 'circle 512,565 512,385' \
    -fill '#4fd4ff' -draw 'circle 512,565 512,445' \
    -fill white -draw 'polygon 512,455 534,543 622,565 534,587 512,675 490,587 402,565 490,543' \
    -fill '#ffd54a' -draw 'circle 740,420 740,392' \
    app-master.png
sizes="256 128 64 48 32 24 16"
list=""
for s in $sizes; do
    mkdir -p icons
    $C app-master.png -resize ${s}x$s "PNG32:icons/glimmet-$s.png"
    list="$list icons/glimmet-$s.png"
done
$C $list application-icon.ico
rm -f app-master.png
