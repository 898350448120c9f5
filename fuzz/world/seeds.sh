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
