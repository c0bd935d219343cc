// One steady-state frame of a rolling round, played by the perfect bot, and
// one on each screen between rounds once it has settled (nothing moves
// there), with the heap allocations they make (the budget is zero).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "apps/turnroll-sim/rolling_round.h"
#include "game/play/game_controller.h"
#include "host/bot.h"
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

sim::SessionConfig ReturningPlayer() {
  sim::SessionConfig config;
  config.seed = 7;
  config.tutorialDone = true;
  return config;
}

// Frames of a screen that has had a few seconds to settle.
void SettledFrames(benchmark::State& state, sim::Session& session) {
  session.Run(5);
  long long frames = 0;
  const long long before = testsupport::AllocationCount();
  for (auto _ : state) {
    session.Frame();
    ++frames;
  }
  const long long allocations = testsupport::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0);
}

void BM_MenuFrame(benchmark::State& state) {
  sim::Session session(ReturningPlayer());
  SettledFrames(state, session);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// The score screen after a short round of the perfect bot's.
void BM_ScoreFrame(benchmark::State& state) {
  sim::Session session(ReturningPlayer());
  session.Run(1.5);
  game::GameController& game = session.controller();
  game.StartRolling();
  host::PerfectBot bot;
  while (game.shownPoints() < 10 && !game.gameOver) {
    engine::InputFrame input;
    input.pointerDown = bot.WantsTap(session.engine(), game);
    session.Frame(input);
  }
  while (!game.gameOver) session.Frame();
  while (!game.mainScoreScreen->activeSelf()) session.Frame();
  SettledFrames(state, session);
  if (!game.mainScoreScreen->activeSelf()) state.SkipWithError("the score screen went away");
}
BENCHMARK(BM_ScoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
