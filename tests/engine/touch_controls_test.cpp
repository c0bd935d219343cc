// Touch controls: the nearest control under the pointer gets the touch; a
// press completes only when released over the same control.
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"

namespace {

// The camera stays at its default place and the buttons stand along +z in front of it. All events
// go to one log in firing order, so a single comparison checks which control reacted, how often
// and in what sequence.
class TouchTest : public ::testing::Test {
 protected:
  TouchTest() : engine(platform, 1) {
    engine::GameObject& cam = engine.scene().CreateObject("Camera");
    camera = &cam.AddComponent<engine::Camera>();
    engine.SetMainCamera(camera);
  }
  // A 1x1 button straight ahead at `depth`, counting its events.
  engine::TouchControl& Button(const char* name, float depth, float x = 0) {
    engine::GameObject& o = engine.scene().CreateObject(name);
    o.transform().SetPosition({x, 0, depth});
    o.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{1, 1, 0.1f});
    auto& control = o.AddComponent<engine::TouchControl>();
    // The callbacks keep the `name` pointer, not a copy, so callers must pass a string that
    // outlives the control, such as a literal.
    control.onTouchDown = [this, name] { log += std::string("down:") + name + " "; };
    control.onPress = [this, name] { log += std::string("press:") + name + " "; };
    return control;
  }
  void Frame(bool down, bool up, float x, float y) {
    engine::InputFrame input;
    input.pointerDown = down;
    input.pointerUp = up;
    input.pointerPosition = {x, y, 0};
    engine.Frame(1.0f / 60, input);
  }
  void Tap(float x, float y) {
    Frame(true, false, x, y);
    Frame(false, true, x, y);
  }
  // Must stay above `engine`, which is built from it: members are built in this order and
  // destroyed in reverse. At 1000x1000 the view's centre is (500, 500).
  backends::HeadlessPlatform platform{1000, 1000};
  engine::Engine engine;
  engine::Camera* camera;
  std::string log;
};

TEST_F(TouchTest, NearestControlUnderThePointerGetsTheTap) {
  Button("far", 10);
  Button("near", 5);
  engine.FinishLoading();
  Tap(500, 500);
  EXPECT_EQ(log, "down:near press:near ");
  log.clear();
  Tap(5, 5);  // the corner: nothing there
  EXPECT_EQ(log, "");
}

TEST_F(TouchTest, ReleaseElsewhereDoesNotCompleteThePress) {
  Button("left", 5, -1.5f);
  Button("right", 5, 1.5f);
  engine.FinishLoading();
  // Projects x = -1.5 at depth 5 with a half angle of 30°: the view is 5 * 0.577 = 2.89 wide each
  // side, so the button is 0.52 * 500 = 260 pixels left of centre, near x = 240. Its mirror image,
  // 760, is over the other button.
  const float leftX = 500 - 1.5f / (5 * std::tan(30 * engine::kDegToRad)) * 500;
  Frame(true, false, leftX, 500);
  Frame(false, true, 1000 - leftX, 500);
  EXPECT_EQ(log, "down:left ");
}

TEST_F(TouchTest, DisabledColliderAndCameraSwitchTurnControlsOff) {
  engine::TouchControl& button = Button("button", 5);
  engine.FinishLoading();
  button.gameObject().GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Tap(500, 500);
  EXPECT_FALSE(button.Tap());
  // Restored before the camera is switched off, so each switch is shown to block the button alone.
  button.gameObject().GetComponent<engine::BoxCollider>()->SetEnabled(true);
  camera->uiInputEnabled = false;
  Tap(500, 500);
  EXPECT_FALSE(button.Tap());
  EXPECT_EQ(log, "");
  camera->uiInputEnabled = true;
  EXPECT_TRUE(button.Tap());
  EXPECT_EQ(log, "down:button press:button ");
}

TEST_F(TouchTest, DestroyedControlIsForgottenMidPress) {
  engine::TouchControl& button = Button("button", 5);
  engine.FinishLoading();
  Frame(true, false, 500, 500);
  engine.scene().Destroy(button.gameObject());
  Frame(false, false, 500, 500);  // destroyed at the end of this frame
  Frame(false, true, 500, 500);
  EXPECT_EQ(log, "down:button ");
  EXPECT_FALSE(engine.touchControls().pressActive());
}

}  // namespace
