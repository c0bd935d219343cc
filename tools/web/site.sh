# Sourced by the web scripts: makes sure the site and its browser tooling
# exist, then serves build/web/ in the background on port $1, logging into
# folder $2, until the calling script exits.
serve_site() {
  tools/install-deps.sh emscripten chromium
  [ -d node_modules/playwright-core ] || PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
  [ -f build/web/index.html ] || tools/web/build.sh
  mkdir -p "$2"
  /usr/bin/python3 tools/web/serve.py --port "$1" >"$2/serve.log" 2>&1 &
  site_server=$!
  trap 'kill "$site_server" 2>/dev/null || true' EXIT INT TERM
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    grep -q "Turnroll on" "$2/serve.log" 2>/dev/null && break
    sleep 0.3
  done
}
