#!/bin/sh
# The simulator against the engine it drives: the perfect bot's 600 s of
# play, in CPU time, as a multiple of real time, beside the same rolling
# frame measured alone by turnroll-bench; and the random bot's rounds per
# CPU second (each round's saves included). Best of three runs each.
set -eu
sim=build/bin/turnroll-sim
bench=build/bin/turnroll-bench
for tool in "$sim" "$bench"; do
  [ -x "$tool" ] || { echo "40-sim: $tool is missing (build first)" >&2; exit 1; }
done

# CPU seconds (user + system) of the best of three runs of the command.
cpu_seconds() {
  /usr/bin/python3 - "$@" <<'PY'
import resource, subprocess, sys
best = None
for _ in range(3):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = used if best is None else min(best, used)
print(f"{best:.4f}")
PY
}

pin=${TURNROLL_BENCH_PIN:-}
seconds=600
# shellcheck disable=SC2086 # the pin is a command prefix
perfect=$(cpu_seconds $pin "$sim" --bot perfect --tutorial-done --max-seconds "$seconds")
rounds=300
# shellcheck disable=SC2086
random=$(cpu_seconds $pin "$sim" --bot random --tutorial-done --rounds "$rounds" --seed 1)
# shellcheck disable=SC2086
frame_us=$($pin "$bench" --benchmark_filter='^BM_RollingFrame$' --benchmark_format=json 2>/dev/null |
  /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["benchmarks"][0]["cpu_time"])')

/usr/bin/python3 - "$seconds" "$perfect" "$frame_us" "$rounds" "$random" <<'PY'
import sys
seconds, perfect, frame_us, rounds, random = map(float, sys.argv[1:])
ours = seconds / perfect
engine = (1 / 60) / (frame_us / 1e6)
print(f"| Simulator, perfect bot | {ours:,.0f}× real time ({seconds:.0f} s of play in "
      f"{perfect:.2f} s of CPU) | the engine's rolling frame alone: {engine:,.0f}× real time "
      f"({frame_us:.1f} µs a frame) | {engine / ours:.2f}× |")
print(f"| Simulator, random bot | {rounds / random:,.0f} rounds per CPU second "
      f"({rounds:.0f} rounds in {random:.2f} s, saves included) | | |")
PY
