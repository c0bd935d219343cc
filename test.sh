#!/bin/sh
# Sets up a fresh Debian machine, builds everything and runs every test.
# The tests run under a virtual display (xvfb-run), so the desktop game's
# window tests (ctest label "desktop") run too; the browser test (label
# "web") needs Emscripten and Chromium, installed here so that ctest's time
# limits cover only the work. One test (label "asan") builds the test
# programs again with sanitizers into build-debug/ and runs them there.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh emscripten chromium
# npm's packages (package-lock.json): the browser's store cipher, its bundler
# and the browser test's driver.
[ -x node_modules/.bin/esbuild ] && [ -d node_modules/@noble/ciphers ] && [ -d node_modules/playwright-core ] ||
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
cmake --preset default
cmake --build --preset default
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset default --output-on-failure "$@"
fi
ctest --preset default --output-on-failure "$@"
