#!/usr/bin/env bash
# Follows docs/making-a-game.md: runs its ```sh blocks in order in an empty folder with the built
# tools on PATH, then plays a recorded session of the result headless and checks log and frames.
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

# Played headless with a recorded session: at tick 150 a left click looks at the key (the hero
# describes it), at tick 300 a right click uses it (the hero walks there and the key goes).
cat > "$work/session.txt" <<'END'
vexa-replay 1
seed 1
T 150 move 430 382
T 151 down left 430 382
T 152 up left 430 382
T 300 down right 430 382
T 301 up right 430 382
END
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy vexa --data "$game" --headless --fast --ticks 450 \
  --replay "$work/session.txt" --log "$work/run.log" --dump-frames "$work/frames" --dump-at 100,160,449 w ||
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

# The frames show the art as drawn: the key's gold where its picture is opaque, the floor where
# it is magenta, the hero's shirt in its own red on its start spot; the text box of the look
# darkens the sky above; after the use the hero stands on the key's spot and the key is gone.
frames=$work/frames
for t in 000100 000160 000449; do [ -s "$frames/$t.png" ] || fail "no frame dumped at tick $t"; done
pixel() {  # pixel FRAME X Y: its red, green and blue
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
near() {  # near R G B  R2 G2 B2: each channel within 12 (the 16-bit display rounds colours)
  local d
  for i in 1 2 3; do
    d=$(( ${!i} - ${@:i+3:1} ))
    [ ${d#-} -le 12 ] || return 1
  done
}
check() {  # check TICK X Y R G B what
  local got
  got=$(pixel "$frames/$1.png" "$2" "$3")
  near $got "$4" "$5" "$6" || fail "$7 at $2,$3 of tick $1 is $got, not $4 $5 $6"
}
check 000100 410 382 255 215 0 "the key's gold"
check 000100 437 372 107 79 46 "the floor around the key (its magenta is transparent)"
check 000100 120 380 192 57 43 "the hero's shirt"
check 000100 100 350 107 79 46 "the floor beside the hero's head (the frame's magenta is transparent)"
sky() { convert "$frames/$1.png" -crop 260x20+148+98 -format '%[fx:int(1000*mean)]' info:; }
[ "$(sky 000160)" -lt $(( $(sky 000100) - 50 )) ] || fail "no text box above the hero after the look"
check 000449 390 375 192 57 43 "the hero's shirt on the key's spot"
check 000449 430 382 107 79 46 "the floor where the key was"
echo "the guide's game plays: screen, key, hero, a look and a use"
