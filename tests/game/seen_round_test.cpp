// The shop's small balls under a tall phone's wide view: drawn as they are,
// the ones far from the view's centre are eggs; squashed, they read round.
#include "game/shop/seen_round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// The outline's longest over its shortest extent on screen, from points of
// the ball's surface, measured along the line from the view's centre and
// across it.
float OutlineStretch(const Camera& camera, const Transform& ball, float w, float h) {
  const Vector3 centre = camera.WorldToScreenPoint(ball.position(), w, h);
  float dx = centre.x - w / 2, dy = centre.y - h / 2;
  const float length = std::hypot(dx, dy);
  dx /= length;
  dy /= length;
  float alongMin = 1e9f, alongMax = -1e9f, acrossMin = 1e9f, acrossMax = -1e9f;
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 120; ++j) {
      const float lat = kPi * (static_cast<float>(i) + 0.5f) / 60 - kPi / 2;
      const float lon = 2 * kPi * static_cast<float>(j) / 120;
      const Vector3 onSurface{0.5f * std::cos(lat) * std::cos(lon), 0.5f * std::sin(lat),
                              0.5f * std::cos(lat) * std::sin(lon)};
      const Vector3 p = camera.WorldToScreenPoint(ball.TransformPoint(onSurface), w, h);
      const float along = (p.x - centre.x) * dx + (p.y - centre.y) * dy;
      const float across = -(p.x - centre.x) * dy + (p.y - centre.y) * dx;
      alongMin = std::min(alongMin, along);
      alongMax = std::max(alongMax, along);
      acrossMin = std::min(acrossMin, across);
      acrossMax = std::max(acrossMax, across);
    }
  }
  return (alongMax - alongMin) / (acrossMax - acrossMin);
}

TEST_F(EngineTest, AShopBallFarFromTheViewsCentreIsSquashedToReadRound) {
  GameObject& eye = scene().CreateObject("Camera");
  auto& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = 73;  // the widened view of a 390 x 844 phone
  eng.SetMainCamera(&camera);
  const float w = 390, h = 844;
  for (const Vector3 at : {Vector3{0, -1.6f, 3}, Vector3{0.9f, -1.8f, 3}, Vector3{-0.9f, 1.4f, 3},
                           Vector3{0.3f, 0.2f, 3}}) {
    GameObject& plain = scene().CreateObject("Plain");
    plain.transform().SetPosition(at);
    GameObject& squashed = scene().CreateObject("Squashed");
    squashed.transform().SetPosition(at);
    squashed.AddComponent<game::SeenRound>().size = 1;
    eng.FinishLoading();
    Frame();
    const float offAxis = std::atan2(std::hypot(at.x, at.y), at.z);
    EXPECT_NEAR(OutlineStretch(camera, plain.transform(), w, h), 1 / std::cos(offAxis), 0.03f)
        << "a plain sphere at " << at.x << ", " << at.y;
    EXPECT_NEAR(OutlineStretch(camera, squashed.transform(), w, h), 1, 0.02f)
        << "a squashed one at " << at.x << ", " << at.y;
    scene().Destroy(plain);
    scene().Destroy(squashed);
    Frame();
  }
}

}  // namespace
}  // namespace enginetest
