#!/usr/bin/env bash
# Writes seed inputs for the patch fuzzer: seeds.sh OUTDIR NORMAL_BUILD_DIR. Each seed is a
# selector byte (0 screen patch of "hall", 1 object patch of "apple") and a record.
set -euo pipefail
out=$1/world_patch
mkdir -p "$out"
name32() { printf '%s' "$1"; head -c $((32 - ${#1})) /dev/zero; }
int32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x00\\x00"; }
header() {  # visited, n
  printf "\\x$(printf %02x "$1")"; name32 ""; name32 "yard"; int32 0; int32 10; int32 20; int32 4; int32 1
  int32 "$2"; head -c 768 /dev/zero; name32 "hand.pcx"
}
{ printf '\x00'; header 1 2; printf '\x02\x00'; name32 apple; printf '\xff\xff'; name32 bread; } > "$out/screen_two"
{ printf '\x00'; header 0 1; printf '\x01\x00'; name32 bread; } > "$out/screen_first_visit"
{ printf '\x00'; header 1 3; printf '\x01\x00'; name32 apple; } > "$out/screen_short"
{ printf '\x01'; name32 t; name32 ""; printf '\x05\x00'; } > "$out/object_text"

# Character files: one K = 1 block of one frame, and the same after a K = 5 header of 8 directions.
chr=$1/world_character
mkdir -p "$chr"
int16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
desc() { int32 8; int32 18; int32 8; int32 8; int32 10; int32 0; printf '\x00'; int32 0; }
frame() { int16 0; int16 0; desc; desc; }
{ int32 82; int16 0; int16 1; int16 5; printf 'a.flc'; head -c 11 /dev/zero; frame; } > "$chr/k1_one_frame"
{ int32 0; printf '\x88\x88'; int32 98; int16 0; int16 1; int16 5; printf 'a.flc'; head -c 27 /dev/zero; frame; } \
  > "$chr/k5_one_frame"
def=$1/world_character_def
mkdir -p "$def"
for i in $(seq 16); do echo "walk$i.flc"; done > "$def/plain"
{ echo "#osm ; five kinds"; for i in $(seq 40); do echo "w$i.flc"; echo unused; done; } > "$def/osm"

# Old-format scene files: every keyword, and wrong lines.
scr=$1/world_old_scene
mkdir -p "$scr"
printf 'SCREEN\nbackground=hall.pcx\ndepth=5\npicture=lamp.pcx\nanimation=fire.flc\ncursor=hand.pcx\nexit=door\nregion=floor\nobject=chest\ntext=an old chest\nwidth=1\nheight=2\ndelay=3\nmoveregion=floor\ncharpos=100 300\nchardir=4\n' > "$scr/every_keyword"
printf 'SCENE\ndepth=4\nobject.box\ndepth=deep\ncharpos=7\nregion=none\n' > "$scr/wrong_lines"
