#!/usr/bin/env bash
# Writes seed inputs for the player-event fuzzer: seeds.sh OUTDIR NORMAL_BUILD_DIR. Each 8-byte
# record is type, button, x (2 bytes), y (2 bytes), scan code, character.
set -euo pipefail
out=$1/interaction_events
mkdir -p "$out"
rec() { printf "\\x$(printf %02x "$1")\\x$(printf %02x "$2")\\x$(printf %02x $(($3 & 255)))\\x$(printf %02x $((($3 >> 8) & 255)))\\x$(printf %02x $(($4 & 255)))\\x$(printf %02x $((($4 >> 8) & 255)))\\x$(printf %02x "$5")\\x$(printf %02x "$6")"; }
# Event types: 3 key down, 4 mouse move, 5 mouse down, 6 mouse up, 7 double down.
{ for i in $(seq 1 30); do rec 4 0 150 150 0 0; done; rec 5 0 150 150 0 0; rec 6 0 150 150 0 0
  rec 5 1 150 150 0 0; rec 6 1 150 150 0 0; rec 7 1 150 150 0 0; rec 6 1 150 150 0 0; } > "$out/clicks"
{ for i in $(seq 1 30); do rec 4 0 10 10 0 0; done; rec 3 0 0 0 57 32; rec 3 0 0 0 1 27; rec 4 0 300 300 0 0
  rec 5 0 2 2 0 0; rec 6 0 2 2 0 0; } > "$out/keys"
{ for i in $(seq 1 30); do rec 4 0 -30000 32000 0 0; done; rec 5 9 -1 -1 255 255; rec 6 200 -1 -1 0 0; rec 3 0 0 0 255 255; } > "$out/impossible"
