#!/bin/sh
# Sets up a fresh Debian machine, builds the game and plays it: the desktop
# game in a window when there is a display, otherwise the headless simulator
# (the perfect bot plays three rounds and each round's summary is printed).
# Arguments go to whichever runs.
# ./play.sh --web [--host] [--port N] builds the browser version into
# build/web/ and serves it on http://127.0.0.1:8080 (--host: to the network).
set -eu
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  tools/web/build.sh
  exec /usr/bin/python3 tools/web/serve.py "$@"
fi
tools/install-deps.sh
cmake --preset default >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build --preset default --target turnroll
  exec build/bin/turnroll "$@"
fi
echo "No display: playing the headless simulator instead (build/bin/turnroll needs a window)."
cmake --build --preset default --target turnroll-sim
if [ "$#" -eq 0 ]; then
  set -- --bot perfect --rounds 3 --max-seconds 300
fi
exec build/bin/turnroll-sim "$@"
