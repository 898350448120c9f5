#!/usr/bin/env bash
# Follows docs/making-a-game.md: runs its ```sh blocks in order in an empty folder with the built
# tools on PATH, then plays the result headless and checks the log and a frame of the screen.
# Usage: guide_test.sh BUILD_DIR GUIDE.md   (exit 77 when ImageMagick's convert is missing)
set -uo pipefail
build=$1
guide=$2
command -v convert >/dev/null 2>&1 || { echo "skipped: convert (ImageMagick) is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$build:$PATH"

# The guide's shell blocks, in order, as one script that stops at the first failing command.
awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0; next } inside { print }' "$guide" > "$work/steps.sh"
[ -s "$work/steps.sh" ] || { echo "no \`\`\`sh blocks in $guide"; exit 1; }
(cd "$work" && bash -e steps.sh) > "$work/steps.out" 2>&1 || {
  echo "a step of the guide failed:"; cat "$work/steps.out"; exit 1
}
game=$(find "$work" -name data.adb -printf '%h\n' | head -n 1)
[ -n "$game" ] || { echo "the guide made no data.adb"; cat "$work/steps.out"; exit 1; }

# Played headless: the look at the screen after the hero's hello is a frame of the dump.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy vexa --data "$game" --headless --fast --ticks 200 \
  --log "$work/run.log" --dump-frames "$work/frames" --dump-at 199 w ||
  { echo "the player failed on the guide's game:"; cat "$work/run.log"; exit 1; }
log=$work/run.log
fail() { echo "$1"; cat "$log"; exit 1; }
grep -q "Loading picture room.jpg :0" "$log" || fail "the screen's background did not load"
grep -q "Loading picture key.bmp :0" "$log" || fail "the key's picture did not load"
grep -q "End of loading character hero.chr" "$log" || fail "the character did not load"
grep -q "Adding character hero to screen main." "$log" || fail "the character is not on the screen"
if grep -q -e "not available in this engine" -e "Cannot" -e "used before definition" -e "out of region" \
     -e "division by zero" -e "stack overflow" -e "zero size" -e "Attempt to" -e "Chyba" "$log"; then
  fail "the guide's game logged a fault:"
fi
grep -q "VEXA normal shutdown" "$log" || fail "the player did not shut down normally"

# The frame shows the art as drawn: the key's gold where its picture is opaque, the floor where
# it is magenta, and the hero's shirt in its own red on its start spot.
frame=$work/frames/000199.png
[ -s "$frame" ] || fail "no frame dumped at tick 199"
pixel() { convert "$frame" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
near() {  # near R G B  R2 G2 B2: each channel within 12 (the 16-bit display rounds colours)
  local d
  for i in 1 2 3; do
    d=$(( ${!i} - ${@:i+3:1} ))
    [ ${d#-} -le 12 ] || return 1
  done
}
check() {  # check X Y R G B what
  local got
  got=$(pixel "$1" "$2")
  near $got "$3" "$4" "$5" || fail "$6 at $1,$2 is $got, not $3 $4 $5"
}
check 410 382 255 215 0 "the key's gold"
check 437 372 107 79 46 "the floor around the key (its magenta is transparent)"
check 120 380 192 57 43 "the hero's shirt"
check 100 350 107 79 46 "the floor beside the hero's head (the frame's magenta is transparent)"
echo "the guide's game plays: screen, key and hero"
