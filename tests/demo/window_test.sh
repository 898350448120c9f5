#!/usr/bin/env bash
# Starts the player in a real window under Xvfb on a copy of the demo, takes a screenshot of the
# X display and checks that the game's picture is on it. Skips (exit 77) without Xvfb tools.
set -u
player=$1
demo=$2
for tool in xvfb-run xauth import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$demo" "$work/game"
cat > "$work/run.sh" <<'INNER'
"$1" --data "$2" --ticks 150 --log "$3/run.log" w &
pid=$!
sleep 2
import -window root "$3/shot.png"
wait $pid
INNER
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/run.sh" "$player" "$work/game" "$work" || { echo "the player failed"; exit 1; }
[ -s "$work/shot.png" ] || { echo "no screenshot"; exit 1; }
# The window sits in the middle of the display: its centre shows the game, not the black root.
centre=$(convert "$work/shot.png" -crop 1x1+512+300 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
echo "centre pixel: $centre"
[ "$centre" != "0,0,0" ] || { echo "the game's picture is not on the display"; exit 1; }
grep -q "VEXA normal shutdown" "$work/run.log" 2>/dev/null || grep -q "stop time" "$work/run.log" || { echo "the player did not shut down normally"; exit 1; }
echo "the game's window shows its picture"
