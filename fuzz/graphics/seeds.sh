#!/usr/bin/env bash
# Writes seed pictures for the graphics fuzz targets: OUTDIR/graphics_<format>/, made with
# ImageMagick and with vexa-flic from the normal build (NORMAL_BUILD_DIR) when it is there.
# The first byte of every seed picks the screen depth the harness uses.
set -uo pipefail  # a seed that cannot be made is skipped; the others are still written
out=$1
build=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/graphics_flic" "$out/graphics_bmp" "$out/graphics_pcx" "$out/graphics_jpeg" "$out/graphics_frame_image" \
  "$out/graphics_avi_anim" "$out/graphics_mjpeg"
seed() {  # seed TARGET NAME FILE: one copy per depth selector
  for s in 0 1 2 5; do
    { printf "\\x$(printf %02x $s)"; cat "$3"; } > "$out/$1/$2_$s"
  done
}
if command -v convert >/dev/null; then
  convert -size 12x9 xc:red -fill blue -draw "rectangle 2,2 6,6" "$work/a.png"
  convert -size 12x9 xc:red -fill lime -draw "rectangle 4,3 9,7" "$work/b.png"
  convert "$work/a.png" -type TrueColor BMP3:"$work/a24.bmp" && seed graphics_bmp a24 "$work/a24.bmp"
  convert "$work/a.png" -type Palette -colors 4 BMP3:"$work/a8.bmp" && seed graphics_bmp a8 "$work/a8.bmp"
  convert "$work/a.png" -type TrueColor "$work/a.pcx" && seed graphics_pcx a "$work/a.pcx"
  convert "$work/a.png" -quality 80 "$work/a.jpg" && seed graphics_jpeg a "$work/a.jpg"
  convert "$work/a.png" -quality 80 -interlace JPEG "$work/p.jpg" && seed graphics_jpeg p "$work/p.jpg"
  # Frame images as vexa-flic reads them (no depth selector byte).
  frames=$out/graphics_frame_image
  convert "$work/a.png" PNG24:"$frames/a24.png"
  convert "$work/a.png" PNG8:"$frames/a8.png"
  convert "$work/a.png" PNG48:"$frames/a48.png"
  convert "$work/a.png" -type Grayscale -depth 2 "$frames/g2.png"
  convert "$work/a.png" BMP3:"$frames/a.bmp"
  convert "$work/a.png" -depth 8 "$frames/a.ppm"
  if [ -n "$build" ] && [ -x "$build/vexa-flic" ]; then
    "$build/vexa-flic" encode -o "$work/a.flc" "$work/a.png" "$work/b.png" "$work/a.png" >/dev/null
    seed graphics_flic a "$work/a.flc"
  fi
fi
if command -v ffmpeg >/dev/null; then
  # An uncompressed 24-bit AVI animation of three frames, and the same frames as JPEG images.
  ffmpeg -v error -y -f lavfi -i "testsrc=size=12x9:rate=3:duration=1" -c:v rawvideo -pix_fmt bgr24 \
    "$work/a.avi" && seed graphics_avi_anim a "$work/a.avi"
  ffmpeg -v error -y -f lavfi -i "testsrc=size=12x9:rate=3:duration=1" -q:v 5 "$work/f%d.jpg" &&
    if [ -n "$build" ] && [ -x "$build/vexa-film" ]; then
      "$build/vexa-film" mjpg "$work/a.mjpg" "$work"/f1.jpg "$work"/f2.jpg "$work"/f3.jpg >/dev/null &&
        seed graphics_mjpeg a "$work/a.mjpg"
    fi
fi
exit 0
