#!/bin/sh
# tools/web/bundle-cipher.sh OUT.js: the store's browser cipher
# (backends/web/cipher.mjs and the part of @noble/ciphers it imports) as one
# minified classic script. esbuild comes from node_modules (npm ci), so this
# runs offline.
set -eu
[ $# -eq 1 ] || { echo "usage: bundle-cipher.sh OUT.js" >&2; exit 2; }
root="$(cd "$(dirname "$0")/../.." && pwd)"
esbuild="$root/node_modules/.bin/esbuild"
if [ ! -x "$esbuild" ] || [ ! -d "$root/node_modules/@noble/ciphers" ]; then
  echo "bundle-cipher: esbuild or @noble/ciphers missing in node_modules; run npm ci" >&2
  exit 1
fi
# es2019: no syntax older phones' browsers lack; legal comments (the
# library's licence) stay in the file.
exec "$esbuild" "$root/backends/web/cipher.mjs" --bundle --format=iife --minify --target=es2019 \
  --legal-comments=inline --log-level=warning "--outfile=$1"
