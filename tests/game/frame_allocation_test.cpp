// Nothing allocates per frame once the game runs: a steady rolling frame, a
// frame on the main menu and one on the score screen.
#include <functional>

#include "apps/turnroll-sim/rolling_round.h"
#include "tests/engine/allocation_counter.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// Heap allocations over `frames` calls of `step`.
long AllocationsOver(int frames, const std::function<void()>& step) {
  testsupport::CountAllocations counter;
  for (int i = 0; i < frames; ++i) step();
  return counter.count();
}

TEST(FrameAllocations, ASteadyRollingFrameAllocatesNothing) {
  sim::RollingRound round;
  for (int i = 0; i < 60 * 60; ++i) round.Step();  // a minute in
  EXPECT_EQ(AllocationsOver(600, [&] { round.Step(); }), 0);
  EXPECT_FALSE(round.session().controller().gameOver);
}

// The screens between rounds, each reached as a player reaches it and then
// left to run from its first frame: the menu's fades, pulses, tap prompt and
// the building of its track; the score screen's fades and its video poll
// (the frame that opens it saves the progress, and is not counted).
TEST(FrameAllocations, FramesOnTheMenuAndTheScoreScreenAllocateNothing) {
  struct Case {
    const char* screen;
    std::function<void(sim::Session&)> reach;
  };
  // Plays `points` with the perfect bot, then rolls off.
  auto endRound = [](sim::Session& s, int points = 0) {
    s.Run(1.5);
    s.controller().StartRolling();
    host::PerfectBot bot;
    while (s.controller().shownPoints() < points && !s.controller().gameOver) {
      engine::InputFrame input;
      input.pointerDown = bot.WantsTap(s.engine(), s.controller());
      s.Frame(input);
    }
    while (!s.controller().gameOver) s.Frame();
    while (!s.controller().mainScoreScreen->activeSelf()) s.Frame();
  };
  const Case cases[] = {
      // After the launch's first frames (start-up, the warm-up of the shop).
      {"first menu", [](sim::Session& s) { s.Run(0.1); }},
      {"menu with the shop pulsing",
       [](sim::Session& s) {
         s.engine().preferences().SetInt("GemCount", 500);
         s.Run(0.1);
       }},
      {"menu after a round",
       [&](sim::Session& s) {
         endRound(s);
         s.Frame();
         ASSERT_TRUE(s.Press("ReplayButton"));
       }},
      {"score screen", [&](sim::Session& s) { endRound(s); }},
      {"score screen after a new best", [&](sim::Session& s) { endRound(s, 3); }},
  };
  for (const Case& c : cases) {
    sim::Session s(RoundTest::ReturningPlayer(7, 60));
    c.reach(s);
    EXPECT_EQ(AllocationsOver(300, [&] { s.Frame(); }), 0) << c.screen;
  }
}

}  // namespace
}  // namespace game::testing
