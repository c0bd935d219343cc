#!/bin/sh
# The web rows: the game's first visit (bytes over the wire, navigation to
# the first frame) against the empty WebGL 2 page of bench/baselines/web/
# (drawing on the page's thread, and from a worker as the game does), and
# the game's Lighthouse scores in its mobile profile. Builds build/web/
# when missing; serves both on spare ports (TURNROLL_WEB_PORT and the next).
set -eu
. tools/web/site.sh
port="${TURNROLL_WEB_PORT:-8771}"
serve_site "$port" build/web-bench
/usr/bin/python3 tools/web/serve.py --port "$((port + 1))" --dir bench/baselines/web \
  >build/web-bench/baseline-serve.log 2>&1 &
baseline_server=$!
trap 'kill "$site_server" "$baseline_server" 2>/dev/null || true' EXIT INT TERM
for _ in 1 2 3 4 5 6 7 8 9 10; do
  grep -q "Turnroll on" build/web-bench/baseline-serve.log 2>/dev/null && break
  sleep 0.3
done
${TURNROLL_BENCH_PIN:-} node bench/web/compare.mjs "http://127.0.0.1:$port/" "http://127.0.0.1:$((port + 1))/"
