#!/bin/sh
# The asan leg of the tests: builds the test programs with address and
# undefined-behaviour sanitizers (the "debug" preset, build-debug/) and runs
# them there (the "asan" test preset: its options are in CMakePresets.json,
# its leak suppressions in tests/sanitizers/lsan.supp). Any report fails the
# run. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the jobs; by
# default one per core, at most six.
set -eu
cd "$(dirname "$0")/../.."
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
cmake --preset debug >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}" cmake --build --preset asan
exec ctest --preset asan --parallel "${CTEST_PARALLEL_LEVEL:-$jobs}"
