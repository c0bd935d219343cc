// The live game's frame times in whole ticks: steady rates are steady
// ticks, nothing is lost over many frames, and bad or long frames are what
// the engine would make of them.
#include "host/frame_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/replay/replay.h"

namespace host {
namespace {

TEST(FrameTicks, SteadyRatesAreSteadyTicks) {
  struct Case {
    int fps, ticks;
  };
  for (const Case c : {Case{30, 48}, Case{60, 24}, Case{120, 12}, Case{144, 10}, Case{240, 6}}) {
    FrameTicks ticks;
    for (int i = 0; i < 10000; ++i) {
      ASSERT_EQ(ticks.Take(1.0f / static_cast<float>(c.fps)), c.ticks)
          << c.fps << " fps, frame " << i;
    }
    // And the engine runs on the very float it would have had.
    EXPECT_EQ(game::TickSeconds(c.ticks), 1.0f / static_cast<float>(c.fps));
  }
}

TEST(FrameTicks, UnevenFramesLoseNoTime) {
  FrameTicks ticks;
  double real = 0;
  long total = 0;
  for (int i = 0; i < 100000; ++i) {
    const float dt = 0.001f + 0.0007f * static_cast<float>(i % 53);
    real += dt;
    total += ticks.Take(dt);
  }
  EXPECT_NEAR(static_cast<double>(total), real * game::kTicksPerSecond, 1.0);
}

TEST(FrameTicks, BadAndLongFramesAreWhatTheEngineMakesOfThem) {
  struct Case {
    float seconds;
    int ticks;
  };
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-0.5f, 0},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::infinity(), 0},
      {0, 0},
      {0.3f, game::kMaxFrameTicks},  // clamped, and the rest is not owed
      {1.0f / 60, 24},
  };
  FrameTicks ticks;
  for (const Case& c : cases) EXPECT_EQ(ticks.Take(c.seconds), c.ticks) << c.seconds;
}

}  // namespace
}  // namespace host
