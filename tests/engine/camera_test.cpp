// The camera's mapping between screen pixels and the world, both ways: tools
// find a button's place on screen by the inverse of what a tap uses.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

TEST_F(EngineTest, AWorldPointMapsBackToTheScreenPointItCameFrom) {
  GameObject& o = scene().CreateObject("Camera");
  o.transform().SetPosition({1, 4, -9});
  o.transform().SetEulerAngles({20, -10, 0});
  auto& camera = o.AddComponent<Camera>();
  camera.fieldOfView = 48;
  const float w = 390, h = 844;
  for (Vector3 screen :
       {Vector3{0, 0, 3}, Vector3{195, 422, 3}, Vector3{390, 844, 10}, Vector3{37, 700, 0.5f}}) {
    const Vector3 world = camera.ScreenToWorldPoint(screen, w, h);
    const Vector3 back = camera.WorldToScreenPoint(world, w, h);
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    EXPECT_NEAR(back.z, screen.z, 1e-3f);
  }
  EXPECT_LT(camera.WorldToScreenPoint(o.transform().position() - o.transform().forward(), w, h).z,
            0)
      << "a point behind the camera says so";
}

}  // namespace
}  // namespace enginetest
