// One steady-state frame of a rolling round, played by the perfect bot, and
// the heap allocations it makes (the budget is zero).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "apps/turnroll-sim/rolling_round.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// The replaced new takes from malloc, so free is the matching release; GCC
// cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t bytes) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Plays frames with the perfect bot; restarts the round if it ever ends so
// the measured frames are all rolling ones.
void BM_RollingFrame(benchmark::State& state) {
  sim::RollingRound round;
  for (int i = 0; i < 60 * 60; ++i) round.Step();  // a minute in: steady state
  long long frames = 0;
  const long long before = gAllocations.load();
  for (auto _ : state) {
    round.Step();
    ++frames;
  }
  const long long allocations = gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0);
  state.counters["points"] = round.session().controller().shownPoints();
}
BENCHMARK(BM_RollingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
