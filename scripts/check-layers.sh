#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or when SDL is included
# outside the SDL2 backend. Layers from the bottom: core, platform, storage, script, graphics,
# sound, world, interaction, engine; a folder may include itself and the folders below it.
# Usage: check-layers.sh [SRC_DIR]   (default: the src folder of this repository)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
layers=(core platform storage script graphics sound world interaction engine)

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# Known upward includes that are still being taken apart: "file layer" per line.
allowed=()

failed=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  own=${rel%%/*}
  [ -n "${rank[$own]+x}" ] || continue
  while IFS=: read -r line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]SDL ]]; then
      if [[ $rel != platform/sdl2/* ]]; then
        echo "layers: $rel:$line includes SDL outside platform/sdl2"
        failed=1
      fi
      continue
    fi
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_0-9]+)/ ]] || continue
    other=${BASH_REMATCH[1]}
    [ -n "${rank[$other]+x}" ] || continue
    if (( rank[$other] > rank[$own] )); then
      skip=0
      for a in "${allowed[@]}"; do [ "$a" = "$rel $other" ] && skip=1; done
      if (( ! skip )); then
        echo "layers: $rel:$line: $own includes $other, a layer above it"
        failed=1
      fi
    fi
  done < <(grep -n '#[[:space:]]*include' "$file" || true)
done < <(find "$src" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
exit $failed
