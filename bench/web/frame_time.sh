#!/bin/sh
# The web build's frame cost with the perfect bot in headless Chromium;
# prints it as JSON (bench/web/frame_time.mjs). Builds build/web/ when
# missing and serves it on a spare port (TURNROLL_BUDGET_PORT).
set -eu
cd "$(dirname "$0")/../.."
. tools/web/site.sh
port="${TURNROLL_BUDGET_PORT:-8768}"
serve_site "$port" build/web-bench
node bench/web/frame_time.mjs "http://127.0.0.1:$port/"
