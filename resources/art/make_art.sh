#!/usr/bin/env bash
# Renders the hand-written SVG sources of the icon into the file the resource script embeds:
#   icon-small.svg (16..32 px) + icon.svg (40..256 px) -> ../app.ico
# background.svg is not rendered here: the program draws that picture itself at the window's DPI
# (mainwindow/background.cpp follows it shape for shape); change both together.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert (imagemagick). The build does not run
# this script; run it after changing a source and commit the output with it.
set -euo pipefail
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null || { echo "make_art.sh: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
IM=/usr/bin/convert
[ -x "$IM" ] || IM=convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ts_pack_icon DIR OUT SIZE...: DIR/iconSIZE.png (32-bit RGBA) packed into the icon file OUT, every entry
# PNG-compressed: Windows reads PNG entries of any size since Vista (the program needs Windows 7), and
# they take 17 KB where uncompressed bitmaps take 43 KB of a program that must stay small.
ts_pack_icon() {
    local dir=$1 out=$2 size count offset bytes entry
    shift 2
    count=$#
    byte() { printf "\\$(printf '%03o' "$1")"; }
    le16() { byte $(($1 & 255)); byte $(($1 >> 8 & 255)); }
    le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
    for size in "$@"; do
        "$IM" "$dir/icon$size.png" -define png:exclude-chunk=all -define png:compression-level=9 \
            "PNG32:$dir/packed$size.png"
    done
    offset=$((6 + 16 * count))
    {
        le16 0
        le16 1
        le16 "$count"
        for size in "$@"; do
            bytes=$(stat -c %s "$dir/packed$size.png")
            entry=$((size % 256))  # 256 is written 0
            byte "$entry"
            byte "$entry"
            byte 0
            byte 0
            le16 1
            le16 32
            le32 "$bytes"
            le32 "$offset"
            offset=$((offset + bytes))
        done
        for size in "$@"; do cat "$dir/packed$size.png"; done
    } >"$out"
}

# The small sizes come from their own drawing, set on the pixel grid; a scaled-down large icon goes
# soft at tray size. ImageMagick's own SVG renderer lacks filters and draws gradients poorly, so
# librsvg renders and ImageMagick only packs.
for size in 16 20 24 32; do
    rsvg-convert -w "$size" -h "$size" icon-small.svg -o "$work/icon$size.png"
done
for size in 40 48 64 256; do
    rsvg-convert -w "$size" -h "$size" icon.svg -o "$work/icon$size.png"
done
ts_pack_icon "$work" ../app.ico 16 20 24 32 40 48 64 256
ls -l ../app.ico
