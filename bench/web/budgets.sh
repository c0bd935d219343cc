#!/bin/sh
# The web build's first-load budgets (transfer size, time to the first
# frame) in headless Chromium; prints them as JSON. Builds build/web/ when
# missing and serves it on a spare port (TURNROLL_BUDGET_PORT).
set -eu
cd "$(dirname "$0")/../.."
tools/install-deps.sh emscripten chromium
[ -d node_modules/playwright-core ] || PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
[ -f build/web/index.html ] || tools/web/build.sh
port="${TURNROLL_BUDGET_PORT:-8767}"
mkdir -p build/web-bench
/usr/bin/python3 tools/web/serve.py --port "$port" >build/web-bench/serve.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
for _ in 1 2 3 4 5 6 7 8 9 10; do
  grep -q "Turnroll on" build/web-bench/serve.log 2>/dev/null && break
  sleep 0.3
done
node bench/web/budgets.mjs "http://127.0.0.1:$port/"
