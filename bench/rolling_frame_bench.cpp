// One steady-state frame of a rolling round, played by the perfect bot, and
// the heap allocations it makes (the budget is zero).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "apps/turnroll-sim/rolling_round.h"
#include "tests/support/counting_new.h"

namespace {

// Plays frames with the perfect bot; restarts the round if it ever ends so
// the measured frames are all rolling ones.
void BM_RollingFrame(benchmark::State& state) {
  sim::RollingRound round;
  for (int i = 0; i < 60 * 60; ++i) round.Step();  // a minute in: steady state
  long long frames = 0;
  const long long before = testsupport::AllocationCount();
  for (auto _ : state) {
    round.Step();
    ++frames;
  }
  const long long allocations = testsupport::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0);
  state.counters["points"] = round.session().controller().shownPoints();
}
BENCHMARK(BM_RollingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
