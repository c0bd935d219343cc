#!/bin/sh
# Sharing from the desktop window: the score screen's share button keeps a
# picture of the window in the user's pictures folder (found by
# xdg-user-dir, in a scratch home: never the real one), and a pictures
# folder that is missing costs only the picture.
#   share.sh TURNROLL TESTS_DIR OUT_DIR
set -eu
game="$1" here="$2" out="$3"
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: run under xvfb-run (./test.sh does)"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out/home/Pics"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_PICTURES_DIR="$out/home/Pics"
play() {
  "$game" --seed 3 --width 270 --height 480 --store "$out/store-$1" --script "$here/share.script" \
    --screenshot "$out/after-$1.png" --after 10.6 2>"$out/stderr-$1.txt"
}

play saved
picture="$out/home/Pics/Turnroll/screenShot-1.png"
[ -f "$picture" ] || { echo "no picture at $picture"; cat "$out/stderr-saved.txt"; exit 1; }
# A PNG of the window's 270×480 pixels: the signature, then IHDR's size.
header=$(od -An -tx1 -N24 "$picture" | tr -d ' \n')
case "$header" in
  89504e470d0a1a0a0000000d494844520000010e000001e0) ;;
  *) echo "not a 270x480 PNG: $header"; exit 1 ;;
esac

XDG_PICTURES_DIR="$out/home/Gone" HOME="$out/home/Gone" play missing
grep -q "screenshot not saved: the pictures folder .* is missing" "$out/stderr-missing.txt" || {
  echo "no word of the missing pictures folder:"; cat "$out/stderr-missing.txt"; exit 1
}
[ ! -e "$out/home/Gone" ] || { echo "the missing pictures folder was made"; exit 1; }
echo "desktop share: the picture is kept, and a missing folder only loses it"
