#!/bin/sh
# Sets up a fresh Debian machine, builds the game and plays it. Until the
# desktop window exists, this runs the headless simulator: the perfect bot
# plays three rounds and each round's summary is printed.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target turnroll-sim
if [ "$#" -eq 0 ]; then
  set -- --bot perfect --rounds 3 --max-seconds 300
fi
exec build/bin/turnroll-sim "$@"
