// Whatever a stored file holds, the game starts and plays.
#include <climits>
#include <cmath>

#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// Fills a fresh store with one extreme number at a time, under every integer key at once, along
// with odd arrays and a colour holding NaN and infinity. A bot then starts a round from the menu
// and plays 1200 frames on those values.
TEST(StoredValues, ExtremeValuesNeitherCrashNorOverflow) {
  const int extremes[] = {INT_MIN, -1, 0, 1, 23, 24, 29, 30, 99, 100, INT_MAX};
  for (int v : extremes) {
    engine::PreferenceStore store;
    for (const char* key :
         {"RoundsPlayed", "BestScore", "GemCount", "ShowTutorial", "UnlockedItems", "ActiveBall",
          "ActiveFloor", "Volume", "ShowPopup", "FacebookLike"}) {
      store.SetInt(key, v);
    }
    store.SetIntArray("StoreBallItems", {v});
    store.SetIntArray("StoreFloorItems", {});
    store.SetColor("ActiveBallColor", {NAN, INFINITY, -1, 2});
    sim::SessionConfig config;
    config.store = &store;
    config.tutorialDone = v != 1;
    sim::Session s(config);
    host::PerfectBot bot;
    s.Run(1.5);
    ASSERT_TRUE(s.Press("StartGameCollider")) << v;
    for (int i = 0; i < 60 * 20; ++i) {
      engine::InputFrame input;
      // Taps while paused too, so a pause does not leave the remaining frames idle.
      input.pointerDown = bot.WantsTap(s.engine(), s.controller()) || s.controller().paused;
      s.Frame(input);
    }
    const GameController& game = s.controller();
    // A count already at INT_MAX must stay there: one more gem must not wrap it to a negative
    // number.
    EXPECT_GE(game.gemCount, v == INT_MAX ? INT_MAX : INT_MIN) << v;
    EXPECT_EQ(game.gemCountText->text.empty(), false);
  }
}

}  // namespace
}  // namespace game::testing
