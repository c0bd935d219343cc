#!/bin/sh
# The desktop game's rows: exec to first frame, the render of a rolling
# frame at 540×960 and the frame pacing of a 61 s game with the perfect bot,
# each against the least GLFW + GLES 3 program doing the same
# (bench/baselines/gl: a window that clears and swaps once; the frames the
# real renderer drew, replayed with plain shaders). Needs a display for its
# GL context; starts a virtual one (xvfb-run) when there is none. Every
# timed command runs under $TURNROLL_BENCH_PIN with the LP_NUM_THREADS
# compare.sh exported (software GL scales with the threads it gets).
#
#   TURNROLL_RENDER_RUNS   runs per start-up and render figure (default 5 and 3)
#   TURNROLL_BOT_SECONDS   length of the perfect bot's game (default 61)
set -eu
pin=${TURNROLL_BENCH_PIN:-}
cores=${TURNROLL_BENCH_CORES:-$(nproc)}
threads=${LP_NUM_THREADS:-$cores}
bot_seconds=${TURNROLL_BOT_SECONDS:-61}

if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null 2>&1; then
    # -noreset: by default the server starts over whenever its last client
    # leaves, and each launch would wait for it (tens of milliseconds, not
    # the same for every program), which on a desktop none does.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh "$0" "$@"
  fi
  echo "20-render: no display and no xvfb-run" >&2
  echo "| Desktop rows | need a display | | |"
  exit 0
fi

for bin in turnroll turnroll-render-bench turnroll-baseline-gl; do
  if [ ! -x "build/bin/$bin" ]; then
    cmake --build --preset default --target turnroll turnroll-render-bench turnroll-baseline-gl \
      >/dev/null
    break
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "nan"}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f×", a / b; else print "—"}'; }

# Exec to first frame: the wall clock each prints after its first swap,
# minus the moment just before it was started. One progress folder for
# every run, so all but the first start as a returning player does.
launch_ms() {
  start=$(date +%s.%N)
  shown=$("$@" 2>/dev/null | awk '/^first frame at/ {print $4}')
  awk -v a="$start" -v b="$shown" 'BEGIN {if (b != "") printf "%.1f\n", (b - a) * 1000}'
}
runs=${TURNROLL_RENDER_RUNS:-5}
i=0
: >"$work/game-start" && : >"$work/base-start"
while [ "$i" -lt "$runs" ]; do
  # shellcheck disable=SC2086
  launch_ms $pin build/bin/turnroll --first-frame --width 540 --height 960 --store "$work/store" \
    >>"$work/game-start"
  # shellcheck disable=SC2086
  launch_ms $pin build/bin/turnroll-baseline-gl startup >>"$work/base-start"
  i=$((i + 1))
done
game=$(median <"$work/game-start")
base=$(median <"$work/base-start")
echo "20-render: exec to first frame, game $(tr '\n' ' ' <"$work/game-start")ms;" \
  "baseline $(tr '\n' ' ' <"$work/base-start")ms" >&2
echo "| Desktop, exec to first frame (median of $runs) | $game ms | $base ms (clear and swap once) | $(ratio "$game" "$base") |"

# Render: the real renderer's frames (its bench records 120 of them), then
# the same frames with plain shaders, in turns.
field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p"; }
runs=${TURNROLL_RENDER_RUNS:-3}
i=0
: >"$work/game-render" && : >"$work/base-render"
while [ "$i" -lt "$runs" ]; do
  dump=""
  [ "$i" -eq 0 ] && dump="--dump $work/frames.dump"
  # shellcheck disable=SC2086
  $pin build/bin/turnroll-render-bench 600 $dump | field render_ms_median >>"$work/game-render"
  # shellcheck disable=SC2086
  $pin build/bin/turnroll-baseline-gl render "$work/frames.dump" 600 |
    field render_ms_median >>"$work/base-render"
  i=$((i + 1))
done
game=$(median <"$work/game-render")
base=$(median <"$work/base-render")
echo "20-render: render, game $(tr '\n' ' ' <"$work/game-render")ms;" \
  "baseline $(tr '\n' ' ' <"$work/base-render")ms" >&2
echo "| Render at 540×960, llvmpipe, $threads threads (median of $runs) | $game ms | $base ms (plain shaders) | $(ratio "$game" "$base") |"

# The game as played: frame intervals over a whole game with the perfect bot.
# stats: "frames N, frame time p50 X ms, p99 Y ms, dropped D" (over 25 ms).
# shellcheck disable=SC2086
stats=$($pin build/bin/turnroll --bot perfect --stats --seconds "$bot_seconds" --width 540 \
  --height 960 --store "$work/store" 2>/dev/null | grep '^frames')
echo "20-render: perfect bot, $stats" >&2
p50=$(echo "$stats" | sed -n 's/.*p50 \([0-9.]*\) ms.*/\1/p')
share=$(echo "$stats" | awk '{gsub(",", ""); print ($NF / $2) * 100}')
echo "| Desktop with the perfect bot, $bot_seconds s, $cores cores | p50 $p50 ms, $(printf '%.1f' "$share") % of frames over 25 ms | 16.7 ms, none (60 frames a second) | $(ratio "$p50" 16.7) |"
