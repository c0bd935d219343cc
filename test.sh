#!/bin/sh
# Sets up a fresh Debian machine, builds everything and runs every test.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default --output-on-failure "$@"
