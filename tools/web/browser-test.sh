#!/bin/sh
# The web build in headless Chromium: builds build/web/ when missing, serves
# it on a spare port and runs tools/web/browser_test.mjs. Screenshots go to
# build/web-test/. Chromium is Debian's; playwright-core only drives it.
set -eu
cd "$(dirname "$0")/../.."
tools/install-deps.sh emscripten chromium
[ -d node_modules/playwright-core ] || PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
[ -f build/web/index.html ] || tools/web/build.sh
port="${TURNROLL_TEST_PORT:-8765}"
mkdir -p build/web-test
/usr/bin/python3 tools/web/serve.py --port "$port" >build/web-test/serve.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
for _ in 1 2 3 4 5 6 7 8 9 10; do
  grep -q "Turnroll on" build/web-test/serve.log 2>/dev/null && break
  sleep 0.3
done
node tools/web/browser_test.mjs "http://127.0.0.1:$port/" build/web-test
