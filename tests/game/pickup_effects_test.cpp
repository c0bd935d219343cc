// The two effects of a gem pickup, the "+1" and the burst, played on the
// real scene.
#include "game/track/pickup_effects.h"

#include <algorithm>
#include <vector>

#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

class PickupEffectsTest : public RoundTest {
 protected:
  // Every "+1" that is in the scene and shown.
  std::vector<PlusOne*> ShownPlusOnes() {
    std::vector<PlusOne*> out;
    engine().scene().ForEachActiveComponent([&](engine::Component& c) {
      if (auto* plus = dynamic_cast<PlusOne*>(&c)) {
        if (plus->sprite && plus->sprite->color.a > 0) out.push_back(plus);
      }
    });
    return out;
  }
  // Plays until the perfect bot has taken a gem; the frame of the pickup.
  void PlayUntilAGemIsTaken() {
    StartRound();
    while (!game().gameOver && EventsNamed("gem").empty()) PlayFrame();
    ASSERT_FALSE(EventsNamed("gem").empty());
  }
};

// The gem lies 1 above its floor part; the "+1" rises 4.5 from there.
TEST_F(PickupEffectsTest, PlusOneRisesFromWhereTheGemLay) {
  constexpr float kGemHeight = 1, kRise = 4.5f;
  ASSERT_NO_FATAL_FAILURE(PlayUntilAGemIsTaken());
  auto shown = ShownPlusOnes();
  ASSERT_EQ(shown.size(), 1u);
  PlusOne& plus = *shown[0];
  ASSERT_EQ(plus.transform().parent()->gameObject().name(), "FloorChild");
  float lowest = plus.transform().localPosition().y, highest = lowest;
  for (int frame = 0; frame < 120 && plus.gameObject().activeInHierarchy(); ++frame) {
    const float y = plus.transform().localPosition().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    PlayFrame();
  }
  EXPECT_FALSE(plus.gameObject().activeInHierarchy());  // back in the pool after its second
  EXPECT_GE(lowest, kGemHeight - 1e-3f);                // never under the floor
  EXPECT_NEAR(highest, kGemHeight + kRise, 0.05f);
}

// A quick replay returns the block that carries a rising "+1": the "+1" goes
// back to the pool with it instead of staying frozen in view.
TEST_F(PickupEffectsTest, AQuickReplayLeavesNoPlusOneBehind) {
  ASSERT_NO_FATAL_FAILURE(PlayUntilAGemIsTaken());
  session.Tap();  // mid-block: lands over nothing
  while (!game().gameOver) session.Frame();
  bool risingAtReplay = false;
  for (int frames = 0;; ++frames) {
    ASSERT_LT(frames, 120);
    risingAtReplay = !ShownPlusOnes().empty();
    if (session.Press("ReplayButton")) break;
    session.Frame();
  }
  ASSERT_TRUE(risingAtReplay);
  session.Run(0.1);
  EXPECT_TRUE(ShownPlusOnes().empty());
  session.Run(3);
  EXPECT_TRUE(ShownPlusOnes().empty());
  // The next pickup still finds a "+1" that rises and fades.
  game().StartRolling();
  events.clear();
  while (!game().gameOver && EventsNamed("gem").empty()) PlayFrame();
  ASSERT_FALSE(EventsNamed("gem").empty());
  session.Run(0.5);
  EXPECT_FALSE(ShownPlusOnes().empty());
  session.Run(2);
  EXPECT_TRUE(ShownPlusOnes().empty());
}

}  // namespace
}  // namespace game::testing
