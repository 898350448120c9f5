#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds on its seed corpus.
# Seeds come from fuzz/seeds/<target>/ and from each fuzz/<subsystem>/seeds.sh, which is called
# as `seeds.sh OUTDIR NORMAL_BUILD_DIR` and writes OUTDIR/<target>/ files.
# Usage: fuzz-smoke.sh FUZZ_BUILD_DIR NORMAL_BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_build=$(realpath "$1")
normal_build=$(realpath "$2")
seconds=${3:-5}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT

for gen in fuzz/*/seeds.sh; do
  [ -f "$gen" ] && bash "$gen" "$corpus" "$normal_build"
done
failed=0
for target in "$fuzz_build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  mkdir -p "$corpus/$name"
  [ -d "fuzz/seeds/$name" ] && cp -r "fuzz/seeds/$name/." "$corpus/$name/"
  [ -d "$corpus/fuzz_$name" ] && cp -r "$corpus/fuzz_$name/." "$corpus/$name/"
  echo "fuzz_$name: ${seconds}s"
  if ! (cd "$corpus" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus/$name" >"$corpus/$name.log" 2>&1); then
    echo "fuzz_$name FAILED:"; tail -n 40 "$corpus/$name.log"; failed=1
  fi
done
exit $failed
