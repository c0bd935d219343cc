#!/bin/sh
# The store's seal across the two builds: cipher_cross.sh NATIVE_PEER WORK_DIR.
# Builds the browser's side of tests/web/seal_peer.cpp with Emscripten (the
# seal's layout on backends/web/web_cipher.cpp, the page's bundled cipher
# loaded before it under node) and runs tests/web/cipher_cross.mjs against
# the native one. The wasm is compiled synchronously: this Emscripten would
# fetch() it under a node that has fetch. Exits 77 (skipped) without Emscripten or npm's packages.
set -eu
[ $# -eq 2 ] || { echo "usage: cipher_cross.sh NATIVE_PEER WORK_DIR" >&2; exit 2; }
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$1"
work="$2"
for tool in node em++; do
  command -v "$tool" >/dev/null 2>&1 || { echo "cipher cross test skipped: no $tool (./test.sh installs it)"; exit 77; }
done
if [ ! -x "$root/node_modules/.bin/esbuild" ] || [ ! -d "$root/node_modules/@noble/ciphers" ]; then
  echo "cipher cross test skipped: node_modules lacks esbuild or @noble/ciphers (run npm ci)"
  exit 77
fi
mkdir -p "$work"
"$root/tools/web/bundle-cipher.sh" "$work/turnroll-cipher.js"
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
em++ -std=c++20 -O2 -I"$root" -include "$root/backends/web/libcxx_compat.h" \
  "$root/tests/web/seal_peer.cpp" "$root/engine/storage/sealed_snapshot.cpp" \
  "$root/backends/web/web_cipher.cpp" -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 \
  -sWASM_ASYNC_COMPILATION=0 \
  -o "$work/seal_peer.js"
exec node "$root/tests/web/cipher_cross.mjs" "$native" "$work"
