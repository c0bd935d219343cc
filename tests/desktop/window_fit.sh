#!/bin/sh
# The window as it opens on virtual screens of several sizes and scales: a
# screen too small for 540×960 gets a smaller 9:16 window, a 200 % screen a
# framebuffer of twice the pixels, and --width/--height exactly what they
# ask for, even beyond the screen. Each case runs on its own Xvfb.
#   window_fit.sh TURNROLL SET_DPI OUT_DIR
set -eu
game="$1" setdpi="$2" out="$3"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "no xvfb-run: cannot start virtual screens"
  exit 77
fi
mkdir -p "$out"
failed=0
# png_size FILE: WIDTHxHEIGHT from the PNG header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
# check SCREEN DPI WANT [OPTIONS...]
check() {
  screen="$1" dpi="$2" want="$3"
  shift 3
  png="$out/window-$screen-$dpi.png"
  rm -f "$png"
  xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" \
    sh -c '"$0" "$1" && shift && exec "$@"' "$setdpi" "$dpi" \
    "$game" --seed 3 --store "$out/store" --screenshot "$png" --after 0.3 "$@" 2>/dev/null || true
  got=$( [ -f "$png" ] && png_size "$png" || echo "no screenshot")
  if [ "$got" = "$want" ]; then
    echo "ok: $screen at $dpi dpi $*: $got"
  else
    echo "FAIL: $screen at $dpi dpi $*: $got, expected $want"
    failed=1
  fi
}
check 1280x1024 96 540x960
check 800x600 96 338x600
check 800x600 96 432x960 --width 432 --height 960
check 1280x2700 192 1080x1920
check 1280x1024 192 576x1024
check 1280x1024 192 390x844 --width 390 --height 844
exit $failed
