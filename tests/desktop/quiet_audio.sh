#!/bin/sh
# The desktop game's stderr holds only its own lines: without a sound card
# it says so once, and the sound libraries under it say nothing.
#   quiet_audio.sh TURNROLL
set -eu
game="$1"
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: run under xvfb-run (./test.sh does)"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
env -u ALSOFT_LOGLEVEL "$game" --seconds 1 --store "$dir/store" >/dev/null 2>"$dir/stderr"
cat "$dir/stderr"
if grep -v '^turnroll: ' "$dir/stderr"; then
  echo "FAIL: the lines above are not the game's own"
  exit 1
fi
audio=$(grep -c '^turnroll: audio: ' "$dir/stderr" || true)
if [ "$audio" -gt 1 ]; then
  echo "FAIL: $audio lines about sound, expected at most one"
  exit 1
fi
if [ "$audio" -eq 0 ] && { [ ! -e /proc/asound/cards ] || grep -q 'no soundcards' /proc/asound/cards; }; then
  echo "FAIL: no sound card, and no line says so"
  exit 1
fi
echo "quiet audio: $audio line about sound, nothing else"
