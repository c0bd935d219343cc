#!/bin/sh
# The docs' screenshots of the real game, rendered off screen by
# build/bin/turnroll-frames (so any size works on any display):
#   tools/screenshots.sh DIR
# writes DIR/STATE-WxH[-LANGUAGE].png: the menu, a round, a theme change,
# the score screen as normal and as a new best, a tutorial stop, the house
# video, the privacy form, the shop (balls, the list at its end, floors),
# the settings screen (sound on and off, and on a phone that buzzes), the
# menu with the daily track chosen, and the game services' leaderboard
# and achievements at 540×960, 432×960 and 390×844 at 3× (1170×2532); the
# menu, the score screen, the shop's list at its end, the settings (also a
# phone's) and the daily track in Chinese, Russian and Japanese at 540×960
# and 432×960; the leaderboard and
# achievements in Chinese at 540×960 and 1170×2532; a watched round with
# its badge and the menu and score screen offering a kept round, in
# English, Russian and Chinese at 540×960 and 432×960. Builds first; needs a
# display for the GL context, and starts a virtual one (xvfb-run) when
# there is none.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: tools/screenshots.sh DIR" >&2
  exit 2
fi
out="$1"
cd "$(dirname "$0")/.."
cmake --build --preset default --target turnroll-frames >/dev/null
frames="$PWD/build/bin/turnroll-frames"
mkdir -p "$out"
run() {
  if [ -n "${DISPLAY:-}" ]; then
    "$frames" "$@"
  else
    xvfb-run -a -s "-screen 0 640x480x24" "$frames" "$@"
  fi
}
states=""
for state in menu round theme-change score score-best tutorial video privacy shop-balls \
  shop-end shop-floors settings settings-muted settings-phone menu-daily leaderboard achievements; do
  states="$states --state $state"
done
# shellcheck disable=SC2086
run --png "$out" $states --size 540x960 --size 432x960 --size 1170x2532
run --png "$out" --state menu --state score --state shop-end --state settings \
  --state settings-phone --state menu-daily --size 540x960 --size 432x960 \
  --language Chinese --language Russian --language Japanese
run --png "$out" --state leaderboard --state achievements --size 540x960 --size 1170x2532 \
  --language Chinese
run --png "$out" --state watch --state menu-watch --state score-watch --size 540x960 --size 432x960 \
  --language English --language Russian --language Chinese
echo "screenshots in $out: $(ls "$out" | grep -c '\.png$') PNGs"
