// The UI kit: a button looks pressed only while the touch that went down on
// it stays on it, without changing what it runs; followers fade with their
// source, whatever happens to the source's tweens.
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"
#include "engine/ui/kit.h"

namespace {

using engine::Vector3;

class UiKitTest : public ::testing::Test {
 protected:
  UiKitTest() : engine(platform, 1), kit(engine::ui::Style{}, 4) {
    engine::GameObject& cam = engine.scene().CreateObject("Camera");
    camera = &cam.AddComponent<engine::Camera>();
    engine.SetMainCamera(camera);
    screen = &engine.scene().CreateObject("Screen");
    screen->transform().SetPosition({0, 0, 5});
  }
  engine::ui::ButtonParts MakeButton(const char* name, float x) {
    engine::ui::ButtonSpec spec;
    spec.name = name;
    spec.at = {x, 0, 0};
    spec.size = {1, 1, 0};
    spec.look = kit.Secondary();
    spec.hasIcon = true;
    spec.icon = engine::ui::Icon::Share;
    spec.caption = "SHARE";
    spec.captionSize = 0.2f;
    return kit.Button(*screen, spec, 0, 0.1f, [this, name] { log += std::string(name) + " "; });
  }
  // The pointer over a point of the screen's plane.
  void Pointer(bool down, bool held, bool up, float x) {
    engine::InputFrame input;
    input.pointerDown = down;
    input.pointerHeld = held;
    input.pointerUp = up;
    const float pixels = 500 + x / (5 * std::tan(30 * engine::kDegToRad)) * 500;
    input.pointerPosition = {pixels, 500, 0};
    engine.Frame(1.0f / 60, input);
  }
  static float FaceScale(const engine::ui::ButtonParts& b) {
    return b.face->transform().localScale().x;
  }
  backends::HeadlessPlatform platform{1000, 1000};
  engine::Engine engine;
  engine::ui::Kit kit;
  engine::Camera* camera;
  engine::GameObject* screen;
  std::string log;
};

TEST_F(UiKitTest, APressShowsWhileTheTouchStaysOnTheButtonAndRunsAsBefore) {
  auto button = MakeButton("A", -1.2f);
  auto other = MakeButton("B", 1.2f);
  engine.FinishLoading();
  auto* look = button.root->GetComponent<engine::ui::PressedLook>();
  ASSERT_NE(look, nullptr);

  Pointer(true, true, false, -1.2f);
  EXPECT_TRUE(look->pressed());
  EXPECT_LT(FaceScale(button), 1);
  EXPECT_FLOAT_EQ(FaceScale(other), 1);
  Pointer(false, true, false, 0);  // slides off
  EXPECT_FALSE(look->pressed());
  EXPECT_FLOAT_EQ(FaceScale(button), 1);
  Pointer(false, true, false, -1.2f);  // and back
  EXPECT_TRUE(look->pressed());
  Pointer(false, false, true, -1.2f);  // released on it: the press completes
  EXPECT_FALSE(look->pressed());
  EXPECT_FLOAT_EQ(FaceScale(button), 1);
  EXPECT_EQ(log, "A ");

  // A touch that went down elsewhere and slides on does not press it, and
  // completes nothing.
  log.clear();
  Pointer(true, true, false, 1.2f);
  Pointer(false, true, false, -1.2f);
  EXPECT_FALSE(look->pressed());
  Pointer(false, false, true, -1.2f);
  EXPECT_EQ(log, "");
}

TEST_F(UiKitTest, IconAndCaptionFadeWithTheBackgroundEvenWhenItsTweensAreKilled) {
  auto button = MakeButton("A", 0);
  engine::SpriteRenderer& scrim = kit.Scrim(*screen, "Scrim", {0, 0, 0.1f}, *button.background);
  engine.FinishLoading();
  ASSERT_NE(button.icon, nullptr);
  ASSERT_NE(button.caption, nullptr);
  EXPECT_FLOAT_EQ(button.background->color.a, 0);  // built hidden
  engine.tweens().Alpha(*button.root, button.background->color, 1, 1);
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60, {});
  engine.tweens().CancelAll();
  engine.Frame(1.0f / 60, {});
  const float a = button.background->color.a;
  ASSERT_GT(a, 0.2f);
  ASSERT_LT(a, 0.9f);
  EXPECT_FLOAT_EQ(button.icon->color.a, a);
  EXPECT_FLOAT_EQ(button.caption->color.a, a);
  EXPECT_FLOAT_EQ(scrim.color.a, a * kit.style().scrim.a);
  // The icon is not a label: the language's font switch passes it by.
  EXPECT_FALSE(button.icon->gameObject().CompareTag(engine::ui::kLabelTag));
  EXPECT_TRUE(button.caption->gameObject().CompareTag(engine::ui::kLabelTag));
  EXPECT_EQ(button.icon->font->name, kit.style().iconFont);
}

}  // namespace
