#!/bin/sh
# Installs the Debian packages the build needs, when any is missing. The
# lists live in tools/deps/*.txt, one file per part of the build.
set -eu
here="$(dirname "$0")"
packages="$(cat "$here"/deps/*.txt) $*"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
