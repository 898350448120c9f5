#!/usr/bin/env bash
# Writes seed saves for the save fuzzer with vexa-adb of a normal build: a whole save of the
# garden, one with a 2 x 2 thumbnail, one without its internal names, and one of version 1.
# Usage: seeds.sh OUTDIR NORMAL_BUILD_DIR
set -euo pipefail
out=$1/engine_save
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
[ -x "$build/vexa-adb" ] || { echo "engine seeds: vexa-adb not built in $build" >&2; exit 0; }
name32() { printf '%s' "$1"; head -c $((32 - ${#1})) /dev/zero; }
printf '\x02\x00\x00\x00' > "$work/ver2"
printf '\x01\x00\x00\x00' > "$work/ver1"
{ name32 hero; name32 hero_chr; name32 Hero; printf '\x10\x00\x20\x00\x04\x00\x01\x00\x01\x00'; } > "$work/c"
{ name32 garden; head -c 768 /dev/zero; } > "$work/s"
{ printf '\x01\x00\x00\x00'; name32 apples; printf '\x05\x00\x00\x00'; } > "$work/v"
head -c 72 /dev/zero > "$work/a"
head -c 1400 /dev/zero > "$work/i"
{ printf '\x01\x00'; for _ in $(seq 2 42); do printf '\x00\x00\x00\x00'; done; } > "$work/d"
cat > "$work/whole.txt" <<'MANIFEST'
raw __vexa_ver ver2
raw __vexa_c   c
raw __vexa_s   s
raw __vexa_v   v
raw __vexa_a   a
raw __vexa_d   d
raw __vexa_i   i
MANIFEST
grep -v __vexa_d "$work/whole.txt" > "$work/no_names.txt"
sed 's/ver2/ver1/' "$work/whole.txt" > "$work/version1.txt"
printf '\x02\x00\x02\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\x00\xff' > "$work/p"
{ cat "$work/whole.txt"; echo 'raw __vexa_p   p'; } > "$work/thumbnail.txt"
for m in whole thumbnail no_names version1; do "$build/vexa-adb" build "$work/$m.txt" "$out/$m.sav" >/dev/null; done
