#!/bin/sh
# The web build in headless Chromium: builds build/web/ when missing, serves
# it on a spare port and runs tools/web/browser_test.mjs. Screenshots go to
# build/web-test/. Chromium is Debian's; playwright-core only drives it.
set -eu
cd "$(dirname "$0")/../.."
. tools/web/site.sh
port="${TURNROLL_TEST_PORT:-8765}"
serve_site "$port" build/web-test
node tools/web/browser_test.mjs "http://127.0.0.1:$port/" build/web-test
