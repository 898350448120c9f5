#!/usr/bin/env bash
# The layer check: the sources hold their layers, and a fixture tree with one fault of each kind
# is refused with a line naming each fault (and nothing else).
set -uo pipefail
here=$(dirname "$0")
check=$here/../scripts/check-layers.sh
"$check" "$here/../src" || { echo "the sources break their layers"; exit 1; }
out=$("$check" "$here/support/layer_fixture") && { echo "the fixture passed the check"; exit 1; }
expected="layers: core/plays_sound.h:3: core includes sound, a layer above it
layers: graphics/draws_world.h:3: graphics includes world, a layer above it
layers: world/uses_sdl.h:2 includes SDL outside platform/sdl2"
[ "$out" = "$expected" ] || { printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$out"; exit 1; }
