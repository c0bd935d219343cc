// The two effects of a gem pickup, the "+1" and the burst, played on the
// real scene.
#include "game/track/pickup_effects.h"

#include <algorithm>
#include <vector>

#include "engine/render/particles.h"
#include "game/scene/track_geometry.h"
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
  // The landing dust puffs now in play.
  std::vector<engine::ParticleBurst*> ShownPuffs() {
    std::vector<engine::ParticleBurst*> out;
    engine().scene().ForEachActiveComponent([&](engine::Component& c) {
      if (auto* p = dynamic_cast<engine::ParticleBurst*>(&c);
          p && c.gameObject().name() == "LandingDust") {
        out.push_back(p);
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

// The "+1" pops: up past its size at once, back to it well before the end
// of its rise. A pop cut short (the reset stops every tween) does not carry
// over: the next one starts from the idle size again.
TEST_F(PickupEffectsTest, PlusOnePopsThenSettlesWhileItRises) {
  constexpr float kIdle = 0.45f;
  ASSERT_NO_FATAL_FAILURE(PlayUntilAGemIsTaken());
  auto shown = ShownPlusOnes();
  ASSERT_EQ(shown.size(), 1u);
  engine::Transform& plus = shown[0]->transform();
  float peak = 0;
  for (double t = 0; t < 0.2; t += session.frameSeconds()) {
    PlayFrame();
    peak = std::max(peak, plus.localScale().x);
  }
  EXPECT_GT(peak, kIdle * 1.3f);
  session.Run(0.3);
  ASSERT_TRUE(plus.gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(plus.localScale().x, kIdle);
  EXPECT_GT(shown[0]->sprite->color.a, 0);

  // Cut short at its peak, returned with its block, taken again.
  engine::ObjectPool& pool = *engine().FindPool("MainPool");
  pool.Despawn(plus);
  engine::Transform& again = pool.Spawn(*game().plusOne, {0, 0, 0}, engine::Quaternion::Identity());
  session.Frame();
  session.Frame();
  engine().tweens().CancelAll();
  const float cut = again.localScale().x;
  EXPECT_GT(cut, kIdle);
  pool.Despawn(again);
  engine::Transform& third = pool.Spawn(*game().plusOne, {0, 0, 0}, engine::Quaternion::Identity());
  EXPECT_FLOAT_EQ(third.localScale().x, kIdle);
  session.Run(0.6);
  EXPECT_FLOAT_EQ(third.localScale().x, kIdle);
}

// Every landing leaves one puff on the floor the ball landed on; puffs go
// back to the pool by themselves, none is made during play, and a reset
// that stops every tween leaves none behind.
TEST_F(PickupEffectsTest, EachLandingLeavesADustPuffThatReturnsItself) {
  StartRound();
  engine::ObjectPool& pool = *engine().FindPool("MainPool");
  const size_t instances = pool.instanceCount();
  int puffs = 0;
  size_t most = 0;
  while (!game().gameOver && game().shownPoints() < 40) {
    PlayFrame();
    const auto shown = ShownPuffs();
    most = std::max(most, shown.size());
    for (engine::ParticleBurst* p : shown) {
      if (p->age > 0) continue;  // spawned in an earlier frame
      ++puffs;
      ASSERT_NE(p->transform().parent(), nullptr);
      EXPECT_EQ(p->transform().parent()->gameObject().name(), "FloorChild");
      EXPECT_NEAR(p->transform().position().y, -geometry::kApothem, 1e-3f);
    }
  }
  ASSERT_FALSE(game().gameOver);
  // Every score event but the first (the start's 0) is a landing or a gem.
  const int landings =
      static_cast<int>(EventsNamed("score").size() - EventsNamed("gem").size()) - 1;
  EXPECT_EQ(puffs, landings);
  EXPECT_LE(most, 3u);
  EXPECT_EQ(pool.instanceCount(), instances);

  // A puff on the floor at a reset goes back with its block, and the next
  // round's landings still find one.
  ASSERT_FALSE(ShownPuffs().empty());
  game().GameOver(true);
  game().ResetGame();
  session.Frame();
  EXPECT_TRUE(ShownPuffs().empty());
  session.Run(2);
  EXPECT_TRUE(ShownPuffs().empty());
  game().StartRolling();
  bool landed = false;
  for (int frame = 0; frame < 600 && !landed && !game().gameOver; ++frame) {
    PlayFrame();
    landed = !ShownPuffs().empty();
  }
  EXPECT_TRUE(landed);
  EXPECT_EQ(pool.instanceCount(), instances);
}

}  // namespace
}  // namespace game::testing
