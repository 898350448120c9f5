#!/usr/bin/env bash
# Writes seed inputs for the inventory record fuzzer: seeds.sh OUTDIR. Each seed is a 1400-byte
# record of 35 slots (name[32], count, occupied flag), or a record of the wrong size.
set -euo pipefail
out=$1/inventory_record
mkdir -p "$out"
name32() { printf '%s' "$1"; head -c $((32 - ${#1})) /dev/zero; }
int32() {
  local v=$(($1 & 0xffffffff))
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))"
  printf "\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"
}
empty() { head -c $((40 * $1)) /dev/zero; }
slot() { name32 "$1"; int32 "$2"; int32 -1; }
{ empty 17; slot key 1; empty 17; } > "$out/key_in_centre"
{ slot coin 3; empty 16; slot key 2; empty 16; slot coin 1; } > "$out/counts_and_repeat"
{ slot key 0; slot coin -5; empty 33; } > "$out/bad_counts"
{ empty 34; slot unknown 1; } > "$out/unknown_object"
{ empty 3; } > "$out/short"
