#!/usr/bin/env bash
# Writes seed inputs of the storage fuzz targets with the tools of a normal build.
# Usage: seeds.sh OUTDIR NORMAL_BUILD_DIR
set -euo pipefail
out=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/db_open" "$out/group_directory"
[ -x "$build/vexa-adb" ] && [ -x "$build/vexa-grp" ] || { echo "storage seeds: tools not built in $build" >&2; exit 0; }
printf 'Hello there.' > "$work/hello.txt"
printf '' > "$work/empty.txt"
cat > "$work/m.txt" <<'MANIFEST'
text     t_hello  hello.txt
text     t_empty  empty.txt
textline t_line   one\ntwo
fname    bg_room  room.pcx
raw      blob     hello.txt
MANIFEST
"$build/vexa-adb" build "$work/m.txt" "$out/db_open/plain.adb" >/dev/null
"$build/vexa-adb" build "$work/m.txt" "$out/db_open/scrambled.adb" --scrambled >/dev/null
"$build/vexa-adb" put "$out/db_open/single.adb" one "$work/hello.txt"
"$build/vexa-grp" pack "$out/group_directory/plain.grp" "$work/hello.txt" "$work/empty.txt" "$work/m.txt"
"$build/vexa-grp" pack "$out/group_directory/scrambled.grp" "$work/hello.txt" "$work/m.txt" --scrambled
