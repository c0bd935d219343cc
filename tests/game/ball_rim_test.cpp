// The ball never melts into the floor: whatever ball is equipped and
// whatever theme the floor shows, the ball's rim stands at least 3:1 against
// the floor where they meet, in the open and at the heart of its shadow.
#include "game/play/ball_rim.h"

#include <algorithm>
#include <cstdio>

#include "game/track/colour_space.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

constexpr float kLeast = 3.0f;

// The material the player sees on the ball now.
const engine::Material* VisibleBallLook(GameController& gc) {
  if (gc.activeBallTexture && gc.activeBallTexture->activeSelf()) {
    return gc.activeBallTexture->GetComponent<engine::MeshRenderer>()->material.get();
  }
  return gc.ballRenderers[0] && gc.ballRenderers[0]->enabled() ? gc.ballMat.get() : nullptr;
}

Color ShadowColour(GameController& gc) {
  return gc.playerShadow->GetComponent<engine::MeshRenderer>()->material->color;
}

// Every ball of the catalogue on every floor theme, as the scene draws it.
TEST(BallRim, EveryBallStandsOutOnEveryTheme) {
  float least = 100;
  int balls = 0;
  for (int ball = 0;; ++ball) {
    sim::Session s(RoundTest::ReturningPlayer(7, 60));
    GameController& gc = s.controller();
    s.engine().preferences().SetInt("ActiveBall", ball);
    s.Run(0.1);
    const int count = static_cast<int>(gc.ballColors.size());
    ASSERT_GE(count, 24 + static_cast<int>(gc.ballTextures.size()));
    if (ball >= 24 + static_cast<int>(gc.ballTextures.size())) break;
    ++balls;
    const engine::Material* look = VisibleBallLook(gc);
    ASSERT_NE(look, nullptr) << "ball " << ball;
    if (ball >= 24) {
      EXPECT_EQ(look->mainTexture, gc.ballTextures[ball - 24]) << "ball " << ball;
    } else {
      EXPECT_EQ(look->color, gc.ballColors[ball]) << "ball " << ball;
    }
    EXPECT_GT(look->GetFloat("_Outline"), 0.0f) << "ball " << ball;
    for (size_t theme = 0; theme < gc.floorColors.size(); ++theme) {
      gc.floorMat->color = gc.floorColors[theme];
      s.Frame();
      const Color rim = look->GetColor("_OutlineColor");
      const Color floor = gc.floorColors[theme];
      const Color shadowed = BallRim::Shadowed(floor, ShadowColour(gc));
      const float open = colour::ContrastRatio(rim, floor);
      const float shaded = colour::ContrastRatio(rim, shadowed);
      EXPECT_GE(open, kLeast) << "ball " << ball << " on theme " << theme;
      EXPECT_GE(shaded, kLeast) << "ball " << ball << " on theme " << theme << ", in the shadow";
      least = std::min({least, open, shaded});
    }
  }
  EXPECT_EQ(balls, 50);
  ::testing::Test::RecordProperty("least_contrast", std::to_string(least));
  std::printf("ball rim: least contrast %.2f:1 over %d balls\n", least, balls);
}

// Halfway through a theme change the floor is neither theme: the rim
// follows it, frame by frame, and keeps its contrast all the way.
TEST(BallRim, KeepsItsContrastThroughEveryThemeChange) {
  sim::Session s(RoundTest::ReturningPlayer(7, 60));
  GameController& gc = s.controller();
  const Color shadow = ShadowColour(gc);
  for (const Color& from : gc.floorColors) {
    for (const Color& to : gc.floorColors) {
      for (int step = 0; step <= 20; ++step) {
        const Color floor = colour::MixPerceptual(from, to, static_cast<float>(step) / 20);
        const Color rim = BallRim::RimFor(floor, shadow);
        EXPECT_GE(colour::ContrastRatio(rim, floor), kLeast);
        EXPECT_GE(colour::ContrastRatio(rim, BallRim::Shadowed(floor, shadow)), kLeast);
      }
    }
  }
}

}  // namespace
}  // namespace game::testing
