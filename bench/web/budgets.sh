#!/bin/sh
# The web build's first-load budgets (transfer size, time to the first
# frame) in headless Chromium; prints them as JSON. Builds build/web/ when
# missing and serves it on a spare port (TURNROLL_BUDGET_PORT).
set -eu
cd "$(dirname "$0")/../.."
. tools/web/site.sh
port="${TURNROLL_BUDGET_PORT:-8767}"
serve_site "$port" build/web-bench
node bench/web/budgets.mjs "http://127.0.0.1:$port/"
