#!/usr/bin/env bash
# Writes seed inputs for the region fuzzers: seeds.sh OUTDIR NORMAL_BUILD_DIR.
# Text seeds are region texts; record seeds are the records vexa-region makes of them.
set -euo pipefail
out=$1
build=${2:-}
mkdir -p "$out/fuzz_region_text" "$out/fuzz_region_record"
i=0
while IFS= read -r -d '' text; do
  i=$((i + 1))
  printf '%b' "$text" > "$out/fuzz_region_text/seed$i.txt"
  if [ -n "$build" ] && [ -x "$build/vexa-region" ]; then
    "$build/vexa-region" record "$out/fuzz_region_text/seed$i.txt" "seed$i" "$out/fuzz_region_record/seed$i.rec" 2>/dev/null || true
  fi
done < <(printf '%s\0' \
  '0 0 10 0 10 10 0 10, 5 5' \
  '0 0 300 0 300 300 200 300 200 100 100 100 100 300 0 300, 50 50\n' \
  '0 0 300 0 300 300 0 300, 50 50\n100 100 200 100 200 200 100 200\n' \
  '# comb\n0 0 280 0 280 300 240 300 240 50 200 50 200 300 160 300 160 50 120 50 120 300 80 300 80 50 40 50 40 300 0 300, 20 20\n' \
  '(-5;-5) (5;-5) (5;+5),0 0' \
  '0 0 400 0 400 400 0 400, 20 20\n100 100 200 100 200 200 100 200\n150 150 250 150 250 250 150 250\n')
