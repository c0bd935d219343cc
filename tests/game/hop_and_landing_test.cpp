// The tap, the hop, the landing check and the speed-up, played on the real
// scene.
#include <cmath>

#include "game/play/player.h"
#include "game/scene/track_geometry.h"
#include "game/track/floor.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

using HopTest = RoundTest;

TEST_F(HopTest, WellTimedTapScoresAndTurnsTrackByQueuedDirection) {
  StartRound();
  while (!bot.WantsTap(engine(), game())) session.Frame();
  const bool positive = game().rotationList.front();
  const float direction = positive ? 45.0f : -45.0f;
  const float lastRotation = game().lastFloorRotation;
  std::vector<float> before;
  for (auto* block : game().floorList) before.push_back(block->eulerAngles().z);
  const size_t queued = game().rotationList.size();

  session.Tap();
  session.Run(0.35);

  EXPECT_FALSE(game().gameOver);
  EXPECT_EQ(game().shownPoints(), 1);
  EXPECT_EQ(game().scoreText->text, "1");
  EXPECT_FLOAT_EQ(game().lastFloorRotation, lastRotation + direction);
  EXPECT_EQ(game().rotationList.size() + 1, queued + (game().floorList.size() - before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    const float turned = engine::WrapDegrees(game().floorList[i]->eulerAngles().z - before[i]);
    EXPECT_NEAR(turned, engine::WrapDegrees(direction), 1e-3) << "block " << i;
  }
}

TEST_F(HopTest, ThreeTapsInOneHopGiveOneExtraHopAtTheLanding) {
  StartRound();
  while (!bot.WantsTap(engine(), game())) session.Frame();
  session.Tap();
  for (int i = 0; i < 3; ++i) session.Tap();  // all while in the air
  EXPECT_TRUE(game().jumpAgain);
  session.Run(1.0);

  const auto turns = EventsNamed("turn");
  ASSERT_EQ(turns.size(), 2u);
  const auto scores = EventsNamed("score");
  // The second hop starts in the frame of the first landing.
  auto landing =
      std::find_if(scores.begin(), scores.end(), [](const auto& e) { return e["points"] == 1; });
  ASSERT_NE(landing, scores.end());
  EXPECT_EQ(turns[1]["f"], (*landing)["f"]);
}

TEST_F(HopTest, EarlyTapEndsWithLinearFall) {
  StartRound();
  session.Run(0.1);
  session.Tap();  // the next block is still far ahead
  const float start = game().playerBall->transform().localPosition().y;
  session.Run(0.35);
  ASSERT_TRUE(game().gameOver);
  const auto over = EventsNamed("gameOver");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_FALSE(over[0]["withFallAnim"].get<bool>());
  EXPECT_EQ(game().shownPoints(), 0);
  // Half-way through the 1 s fall (time scale 1 now) a linear fall has
  // covered half its depth.
  session.Run(0.5 - 0.35 + geometry::kHopSeconds);
  const float fallen = start - game().playerBall->transform().localPosition().y;
  EXPECT_NEAR(fallen, 17.0f * 0.5f, 0.6f);
}

TEST_F(HopTest, NoTapRollsOffAtTheBlockEndWithEaseInFall) {
  StartRound();
  engine::Transform* block = game().floorList.front();
  const float ballZ = game().playerBall->transform().position().z;
  const float leaveAt = ballZ - geometry::kBallTriggerRadius;
  // Far edge of the start block's floor after each frame.
  std::vector<float> edges;
  while (!game().gameOver && edges.size() < 600) {
    session.Frame();
    edges.push_back(block->position().z + geometry::kStartFloorEnd);
  }
  ASSERT_TRUE(game().gameOver);
  ASSERT_GE(edges.size(), 3u);
  // Physics runs before the track moves, so the fall starts in the step
  // after the edge passed the ball's trigger, and not later.
  EXPECT_LT(edges[edges.size() - 2], leaveAt);
  EXPECT_GE(edges[edges.size() - 3], leaveAt);
  const auto over = EventsNamed("gameOver");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_TRUE(over[0]["withFallAnim"].get<bool>());
  // A tap after the roll-off does nothing; no landing can add a point.
  session.Tap();
  session.Run(1.0);
  EXPECT_EQ(game().shownPoints(), 0);
  EXPECT_EQ(EventsNamed("turn").size(), 0u);
  EXPECT_EQ(EventsNamed("gameOver").size(), 1u);
}

TEST_F(HopTest, SpeedUpStartsAtTenPointsAndStopsJustAboveTop) {
  StartRound();
  float top = 0;
  int landingsAtTen = 0;
  while (!game().gameOver && game().shownPoints() < 220) {
    const int before = game().shownPoints();
    const float scaleBefore = timeScale();
    PlayFrame();
    top = std::max(top, timeScale());
    if (game().shownPoints() > before && before < 10) {
      if (game().shownPoints() < 10) {
        EXPECT_FLOAT_EQ(timeScale(), 0.9f);
      }
    }
    if (before < 10 && game().shownPoints() >= 10 && timeScale() != scaleBefore) ++landingsAtTen;
  }
  ASSERT_FALSE(game().gameOver) << "the perfect bot missed at " << game().shownPoints();
  EXPECT_LE(landingsAtTen, 1);
  EXPECT_GT(top, 1.15f);
  EXPECT_LT(top, 1.15f + 0.002f);
}

TEST_F(HopTest, IncreaseGameSpeedTakes126StepsFromMenuSpeed) {
  engine().SetTimeScale(0.9f);
  int raises = 0;
  for (int i = 0; i < 300; ++i) {
    const float before = timeScale();
    game().IncreaseGameSpeed();
    raises += timeScale() != before ? 1 : 0;
  }
  EXPECT_EQ(raises, 126);
  EXPECT_GT(timeScale(), 1.15f);
  EXPECT_LT(timeScale() - 1.15f, 0.002f);
}

TEST_F(HopTest, GemTakenOnTheWayScoresAndFillsPurse) {
  StartRound();
  while (!game().gameOver && EventsNamed("gem").empty() && engine().time().realTime < 120) {
    PlayFrame();
  }
  const auto gems = EventsNamed("gem");
  ASSERT_FALSE(gems.empty());
  EXPECT_EQ(game().gemCount, 1);
  const auto sounds = EventsNamed("sound");
  EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [&](const auto& e) {
    return e["name"] == "gemSound" && e["f"] == gems[0]["f"];
  }));
  // The gem's point shows in the same frame, without a landing.
  const auto scores = EventsNamed("score");
  EXPECT_TRUE(std::any_of(scores.begin(), scores.end(),
                          [&](const auto& e) { return e["f"] == gems[0]["f"]; }));
}

// The tap window: the range of tap moments on the start block that score.
// Found by bisection at 1 ms resolution around the perfect bot's moment.
double TapWindowMs(float timeScale) {
  constexpr int kFps = 1000;
  auto scoresWhenTappedAt = [&](double tapAt) {
    sim::Session s(RoundTest::ReturningPlayer(3, kFps));
    s.Run(1.5);
    s.controller().StartRolling();
    s.engine().SetTimeScale(timeScale);
    const double start = s.engine().time().realTime;
    while (s.engine().time().realTime - start < tapAt && !s.controller().gameOver) s.Frame();
    if (s.controller().gameOver) return false;
    s.Tap();
    s.Run(0.4);
    return !s.controller().gameOver && s.controller().shownPoints() == 1;
  };
  // The perfect bot's moment scores; find it first.
  sim::Session probe(RoundTest::ReturningPlayer(3, kFps));
  host::PerfectBot bot;
  probe.Run(1.5);
  probe.controller().StartRolling();
  probe.engine().SetTimeScale(timeScale);
  const double start = probe.engine().time().realTime;
  while (!bot.WantsTap(probe.engine(), probe.controller())) probe.Frame();
  const double good = probe.engine().time().realTime - start;
  EXPECT_TRUE(scoresWhenTappedAt(good));
  auto edge = [&](double inside, double outside) {
    while (std::fabs(inside - outside) > 0.001) {
      const double mid = (inside + outside) / 2;
      (scoresWhenTappedAt(mid) ? inside : outside) = mid;
    }
    return inside;
  };
  const double earliest = edge(good, good - 0.6);
  const double latest = edge(good, good + 0.6);
  return (latest - earliest) * 1000.0;
}

TEST(TapWindow, IsFairAtMenuSpeedAndAtTopSpeed) {
  const double atMenuSpeed = TapWindowMs(0.9f);
  const double atTopSpeed = TapWindowMs(1.15f);
  ::testing::Test::RecordProperty("window_ms_at_0_9", std::to_string(atMenuSpeed));
  ::testing::Test::RecordProperty("window_ms_at_1_15", std::to_string(atTopSpeed));
  std::printf("tap window: %.0f ms at time scale 0.9, %.0f ms at 1.15\n", atMenuSpeed, atTopSpeed);
  // In game time the window is one hop less the gap's share.
  const double gameWindow = 1000.0 * geometry::kHopSeconds - 1000.0 *
                                        (geometry::kBlockGap - 2 * geometry::kBallTriggerRadius) /
                                        geometry::kTrackSpeed;
  EXPECT_NEAR(atMenuSpeed, gameWindow / 0.9, 8);
  EXPECT_NEAR(atTopSpeed, gameWindow / 1.15, 8);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(HopTest, PickupEffectsReturnToThePoolAndComeBackFresh) {
  StartRound();
  while (!game().gameOver && EventsNamed("gem").empty()) PlayFrame();
  ASSERT_FALSE(EventsNamed("gem").empty());
  session.Run(1.2);  // the +1 rises for a second and goes back
  engine::ObjectPool& pool = *engine().FindPool("MainPool");
  const size_t idle = pool.idleCount(*game().plusOne);
  ASSERT_GT(idle, 0u);
  engine::Transform& plus = pool.Spawn(*game().plusOne, {0, 0, 0}, engine::Quaternion::Identity());
  auto* sprite = plus.gameObject().GetComponent<engine::SpriteRenderer>();
  EXPECT_FLOAT_EQ(sprite->color.a, 1);
  EXPECT_FLOAT_EQ(plus.localScale().x, 0.45f);
  EXPECT_EQ(plus.parent(), &game().mainPool->transform());
}

TEST_F(HopTest, AGemInTheTutorialRoundCountsNothingButStillLeavesItsEffects) {
  StartRound();
  PlayHops(2);
  // A gem lying on a block, as a tutorial round never places one.
  engine::ObjectPool& pool = *engine().FindPool("MainPool");
  auto* floor = game().floorList.back()->gameObject().GetComponent<Floor>();
  engine::Transform& gem = pool.Spawn(*floor->gem);
  gem.SetParent(&floor->subFloor->transform());
  floor->tempGem = &gem;
  game().showTutorial = 1;
  const int score = game().score, gems = game().gemCount;
  events.clear();
  game().GemCollected(gem);
  EXPECT_EQ(game().score, score);
  EXPECT_EQ(game().gemCount, gems);
  EXPECT_EQ(floor->tempGem, nullptr);
  EXPECT_FALSE(pool.IsSpawned(gem));
  ASSERT_EQ(EventsNamed("sound").size(), 1u);
  EXPECT_EQ(EventsNamed("sound")[0]["name"], "gemSound");
}

}  // namespace
}  // namespace game::testing
