#!/bin/sh
# Measures Turnroll against minimal programs that do the same work, in one
# run, and prints one Markdown table: figure, Turnroll, baseline, ratio.
# Each row comes from a script in bench/compare.d/ (run in name order), which
# prints table rows ("| figure | ours | baseline | ratio |") on stdout and
# its notes on stderr. Everything runs on three pinned cores where the
# machine has them, else on all it has; the output says which.
#
#   bench/compare.sh            every row (builds what is missing)
#   bench/compare.sh logic web  only the rows whose script names match
#   TURNROLL_BENCH_CPUS=6-8 bench/compare.sh   on three cores of one's choosing
set -eu
cd "$(dirname "$0")/.."

cores=$(nproc)
if [ -n "${TURNROLL_BENCH_CPUS:-}" ]; then
  # Three cores of the caller's choosing, e.g. "6-8" beside other work.
  export TURNROLL_BENCH_PIN="taskset -c $TURNROLL_BENCH_CPUS"
  export TURNROLL_BENCH_CORES=3
  where="three pinned cores ($TURNROLL_BENCH_CPUS of $cores, chosen by TURNROLL_BENCH_CPUS)"
elif [ "$cores" -ge 3 ] && command -v taskset >/dev/null 2>&1; then
  # The last three cores: the first ones take most of the system's work.
  first=$((cores - 3))
  export TURNROLL_BENCH_CPUS="$first-$((cores - 1))"
  export TURNROLL_BENCH_PIN="taskset -c $TURNROLL_BENCH_CPUS"
  export TURNROLL_BENCH_CORES=3
  where="three pinned cores ($TURNROLL_BENCH_CPUS of $cores)"
else
  export TURNROLL_BENCH_CPUS=""
  export TURNROLL_BENCH_PIN=""
  export TURNROLL_BENCH_CORES="$cores"
  where="all $cores cores (fewer than three, or no taskset: not pinned)"
fi
# Software GL scales with the threads it may use.
export LP_NUM_THREADS="$TURNROLL_BENCH_CORES"

if [ ! -x build/bin/turnroll-bench ]; then
  cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
fi

echo "Measured on $where, $(date -u +%Y-%m-%d)."
echo
echo "| Figure | Turnroll | Baseline | Ratio |"
echo "|---|---|---|---|"
for script in bench/compare.d/*.sh; do
  [ -e "$script" ] || continue
  name=$(basename "$script" .sh)
  if [ $# -gt 0 ]; then
    wanted=no
    for pattern in "$@"; do
      case "$name" in *"$pattern"*) wanted=yes ;; esac
    done
    [ "$wanted" = yes ] || continue
  fi
  sh "$script" || echo "| $name | failed (exit $?) | | |"
done
