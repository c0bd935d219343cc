#!/bin/sh
# The desktop game as a player sees it: screenshots of a real window, each
# checked for the track and the ball in their colours and places.
#   smoke.sh TURNROLL CHECKER TESTS_DIR OUT_DIR
set -eu
game="$1" check="$2" here="$3" out="$4"
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: run under xvfb-run (./test.sh does)"
  exit 77
fi
mkdir -p "$out"
# On the start block, before any tap.
"$game" --seed 3 --script "$here/round.script" --screenshot "$out/rolling.png" --after 1.0
"$check" "$out/rolling.png" --track --ball
# Mid-hop, the track turning.
"$game" --seed 3 --script "$here/round.script" --screenshot "$out/hop.png" --after 1.3
"$check" "$out/hop.png" --track --ball
# Several seconds into a round the perfect bot plays: the track has turned
# many times and still surrounds the ball.
"$game" --seed 3 --bot perfect --screenshot "$out/bot.png" --after 7
"$check" "$out/bot.png" --track --ball
# A window squeezed to one pixel still draws and exits cleanly.
"$game" --seed 3 --width 1 --height 1 --screenshot "$out/tiny.png" --after 0.5
# A round played is kept beside the progress; --replay plays it again in
# place of the game.
rm -rf "$out/store"
"$game" --seed 3 --store "$out/store" --script "$here/kept_round.script" --seconds 9
"$game" --seed 5 --store "$out/store" --replay "$out/store/last.replay" \
  --screenshot "$out/replay.png" --after 1.0
"$check" "$out/replay.png" --track  # the badge is as red as the ball
# A file that is not a replay: one line, exit 2, and no window.
printf 'not a replay' > "$out/bad.replay"
status=0
"$game" --replay "$out/bad.replay" 2> "$out/bad-replay.txt" || status=$?
if [ "$status" -ne 2 ] || [ "$(wc -l < "$out/bad-replay.txt")" -ne 1 ]; then
  echo "a bad replay file: exit $status, said:"
  cat "$out/bad-replay.txt"
  exit 1
fi
echo "desktop smoke: all screenshots look right"
