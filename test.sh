#!/bin/sh
# Sets up a fresh Debian machine, builds everything and runs every test.
# The tests run under a virtual display (xvfb-run), so the desktop game's
# window tests (ctest label "desktop") run too; the browser test (label
# "web") needs Emscripten and Chromium, installed here so that ctest's time
# limits cover only the work.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh emscripten chromium
cmake --preset default
cmake --build --preset default
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset default --output-on-failure "$@"
fi
ctest --preset default --output-on-failure "$@"
