#!/bin/sh
# Builds the browser version into build/web/ (the site: index.html at its
# root, every file also gzip-compressed). Installs Emscripten and zopfli
# (Debian's packages) when they are missing and the npm packages (the
# store's cipher and its bundler) when node_modules lacks them; the fonts
# come from the native build.
set -eu
cd "$(dirname "$0")/../.."
root="$(pwd)"
tools/install-deps.sh emscripten zopfli
[ -x node_modules/.bin/esbuild ] && [ -d node_modules/@noble/ciphers ] || PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
if [ ! -f build/assets/fonts/turnroll-ui.atlas ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target turnroll_fonts || echo "web: fonts not built; text will not show"
fi
fonts=""
[ -d build/assets/fonts ] && fonts="$root/build/assets/fonts"
emcmake cmake -S apps/turnroll-web -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DTURNROLL_FONT_DIR=$fonts" >/dev/null
cmake --build build/web-build
/usr/bin/python3 tools/web/package.py build/web-build/out build/web
echo "web: site written to build/web/"
