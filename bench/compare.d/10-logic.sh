#!/bin/sh
# Rows: the rolling round's logic against the same scene as flat arrays
# (every pair tested, and a kept list of the pairs that can meet), and a
# frame where nothing moves (the menu, the score screen) against a quarter
# of a rolling one. All timings come from one run of turnroll-bench, medians
# of five repetitions.
set -eu
bench=build/bin/turnroll-bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# shellcheck disable=SC2086  # the pin is a command prefix or empty
${TURNROLL_BENCH_PIN:-} "$bench" \
  --benchmark_filter='^BM_(RollingFrame|MenuFrame|ScoreFrame|BaselineFlatAllPairs|BaselineFlatKeptPairs)$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
def us(name):
    r = median[name]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[r["time_unit"]]
    return r["real_time"] * scale

rolling, flat, kept = us("BM_RollingFrame"), us("BM_BaselineFlatAllPairs"), us("BM_BaselineFlatKeptPairs")
menu, score = us("BM_MenuFrame"), us("BM_ScoreFrame")
quarter = rolling / 4
allocs = median["BM_RollingFrame"].get("allocs_per_frame", 0)
print("| Rolling frame, logic (CPU) | %.1f µs, %g allocations | the same scene as flat arrays: %.1f µs;"
      " with a kept pair list: %.1f µs | %.2f× / %.2f× (goal: at most 1.3× the kept list) |"
      % (rolling, allocs, flat, kept, rolling / flat, rolling / kept))
print("| Menu or score screen frame, nothing moving | menu %.1f µs, score screen %.1f µs |"
      " a quarter of the rolling frame: %.1f µs | %.2f× / %.2f× (goal: at most 1×) |"
      % (menu, score, quarter, menu / quarter, score / quarter))
print("logic: BM_RollingFrame %.2f µs, flat all pairs %.2f µs, flat kept pairs %.2f µs,"
      " menu %.2f µs, score screen %.2f µs (medians of 5)" % (rolling, flat, kept, menu, score),
      file=sys.stderr)
PY
