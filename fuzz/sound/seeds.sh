#!/bin/sh
# Writes seed files for the sound fuzz targets: seeds.sh OUTDIR [NORMAL_BUILD_DIR].
# WAVE seeds are stored without their first 12 bytes (the target puts "RIFF....WAVE" back).
set -e
out="$1"
[ -n "$out" ] || { echo "usage: $0 OUTDIR [BUILD_DIR]" >&2; exit 1; }
wav="$out/fuzz_sound_wav"
ogg="$out/fuzz_sound_ogg"
mkdir -p "$wav" "$ogg"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if command -v ffmpeg >/dev/null 2>&1; then
  n=0
  for args in "-ac 2 -ar 44100 -c:a pcm_s16le" "-ac 1 -ar 22050 -c:a pcm_s16le" "-ac 1 -ar 11025 -c:a pcm_u8" \
              "-ac 2 -ar 22050 -c:a pcm_u8"; do
    n=$((n + 1))
    # shellcheck disable=SC2086
    ffmpeg -loglevel quiet -y -f lavfi -i "sine=frequency=440:duration=0.02" $args "$tmp/s$n.wav"
    tail -c +13 "$tmp/s$n.wav" > "$wav/seed$n"
  done
  ffmpeg -loglevel quiet -y -f lavfi -i "sine=frequency=440:duration=0.05" -ac 2 -ar 44100 "$tmp/o.wav"
  if command -v oggenc >/dev/null 2>&1; then
    oggenc -Q -q 0 -o "$ogg/seed1.ogg" "$tmp/o.wav" 2>/dev/null
  else
    ffmpeg -loglevel quiet -y -i "$tmp/o.wav" -c:a libvorbis "$ogg/seed1.ogg"
  fi
  ffmpeg -loglevel quiet -y -f lavfi -i "sine=frequency=300:duration=0.05" -ac 1 -ar 22050 "$tmp/m.wav"
  if command -v oggenc >/dev/null 2>&1; then oggenc -Q -q 0 -o "$ogg/seed2.ogg" "$tmp/m.wav" 2>/dev/null; fi
fi
# A minimal hand-made WAVE body: a 16-byte format chunk and four bytes of data.
printf 'fmt \020\000\000\000\001\000\002\000\104\254\000\000\020\261\002\000\004\000\020\000data\004\000\000\000\001\000\377\377' \
  > "$wav/seed_min"
