#!/bin/sh
# The web's sound from the game to the page: sound_cross.sh WORK_DIR builds
# tests/web/sound_peer.cpp with Emscripten on the web build's device
# (backends/web/page_sound*.cpp) and runs tests/web/sound_test.mjs with it,
# whose last test hands what the game posted to the page's player. Exits 77
# (skipped) without Emscripten or node.
set -eu
[ $# -eq 1 ] || { echo "usage: sound_cross.sh WORK_DIR" >&2; exit 2; }
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$1"
for tool in node em++; do
  command -v "$tool" >/dev/null 2>&1 || { echo "sound cross test skipped: no $tool (./test.sh installs it)"; exit 77; }
done
mkdir -p "$work"
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
em++ -std=c++20 -O2 -I"$root" -include "$root/backends/web/libcxx_compat.h" \
  "$root/tests/web/sound_peer.cpp" "$root/backends/web/page_sound.cpp" \
  "$root/backends/web/page_sound_post.cpp" -sENVIRONMENT=node \
  -sWASM_ASYNC_COMPILATION=0 -o "$work/sound_peer.js"
TURNROLL_SOUND_PEER="$work/sound_peer.js" exec node --test "$root/tests/web/sound_test.mjs"
