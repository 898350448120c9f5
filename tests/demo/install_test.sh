#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary prefix, then the installed player,
# started from a folder without a game, finds the installed demo and plays it headless.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vexa bin/vexa-adb bin/vexa-script share/vexa/demo/data.adb share/vexa/demo/vexa.cfg \
         share/applications/vexa.desktop share/icons/hicolor/scalable/apps/vexa.svg share/man/man1/vexa.1; do
  [ -e "$prefix/$f" ] || { echo "missing from the installed tree: $f"; exit 1; }
done
# Every installed program has its manual page.
for program in "$prefix"/bin/*; do
  [ -e "$prefix/share/man/man1/$(basename "$program").1" ] || { echo "no manual page for $(basename "$program")"; exit 1; }
done
cd "$elsewhere"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/vexa" --headless --fast --ticks 300 --log "$elsewhere/run.log"
grep -q "started" "$elsewhere/run.log" || { echo "the installed player did not start the demo:"; cat "$elsewhere/run.log"; exit 1; }
if grep -q "is not available in this engine\|Cannot read code of object" "$elsewhere/run.log"; then
  echo "the installed demo logged a fault:"; cat "$elsewhere/run.log"; exit 1
fi
echo "installed tree plays the demo"
