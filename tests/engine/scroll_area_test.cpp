// The scroll area: the list follows the pointer, glides and stops at its
// ends, answers the wheel and the arrow keys, cuts its content to its frame,
// and lets a tile's press through only as a quick tap.
#include "engine/input/scroll_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"
#include "tests/engine/allocation_counter.h"

namespace {

using engine::Vector3;

// The camera looks along +z with a 60° view; at depth 10 a 1000-pixel screen
// spans 2 × 10 × tan 30° units.
const float kPixelsPerUnit = 500 / (10 * std::tan(30 * engine::kDegToRad));

class ScrollAreaTest : public ::testing::Test {
 protected:
  ScrollAreaTest() : eng(platform, 1) {
    engine::GameObject& cam = eng.scene().CreateObject("Camera");
    eng.SetMainCamera(&cam.AddComponent<engine::Camera>());
    engine::GameObject& frame = eng.scene().CreateObject("List");
    frame.transform().SetPosition({0, 0, 10});
    area = &frame.AddComponent<engine::ScrollArea>();
    area->size = {4, 6, 0};
    content = &eng.scene().CreateObject("Content", &frame.transform()).transform();
    area->SetContentLength(20);
  }

  // One frame of `seconds` with the pointer at a height `unitsUp` above the
  // screen's middle, in the frame's units.
  void Frame(float seconds, float unitsUp, bool down = false, bool up = false, bool held = true) {
    engine::InputFrame input;
    input.pointerDown = down;
    input.pointerUp = up;
    input.pointerHeld = held || down;
    input.pointerPosition = {500, 500 + unitsUp * kPixelsPerUnit, 0};
    eng.Frame(seconds, input);
  }
  void Idle(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) eng.Frame(1.0f / 60, {});
  }
  // A drag from `from` to `to` units over `seconds`, released at the end.
  void Drag(float from, float to, float seconds, int frames = 10) {
    Frame(1.0f / 60, from, true);
    for (int i = 1; i <= frames; ++i) Frame(seconds / frames, from + (to - from) * i / frames);
    Frame(0, to, false, true, false);
  }

  backends::HeadlessPlatform platform{1000, 1000};
  engine::Engine eng;
  engine::ScrollArea* area;
  engine::Transform* content;
};

TEST_F(ScrollAreaTest, TheContentFollowsThePointersTravel) {
  eng.FinishLoading();
  Frame(1.0f / 60, -1, true);
  Frame(1.0f / 60, 0.5f);
  Frame(1.0f / 60, 1.0f);
  EXPECT_TRUE(area->dragging());
  EXPECT_NEAR(area->offset(), 2, 1e-3f);
  // The content's top sits at the frame's top edge, raised by the offset.
  EXPECT_NEAR(content->localPosition().y, 3 + 2, 1e-3f);
  Frame(1.0f / 60, 0.25f);
  EXPECT_NEAR(area->offset(), 1.25f, 1e-3f);
}

TEST_F(ScrollAreaTest, APressOutsideTheFrameDragsNothing) {
  eng.FinishLoading();
  Frame(1.0f / 60, 4, true);  // above the frame's top edge at 3
  Frame(1.0f / 60, -2);
  EXPECT_FALSE(area->dragging());
  EXPECT_EQ(area->offset(), 0);
}

TEST_F(ScrollAreaTest, AFlingGlidesOnSlowsDownAndStopsAtEachEnd) {
  eng.FinishLoading();
  // A gentle fling glides on after the release and comes to rest.
  Drag(-1, 0, 0.25f);
  const float released = area->offset();
  EXPECT_NEAR(released, 1, 1e-3f);
  EXPECT_TRUE(area->gliding());
  Idle(0.1f);
  const float early = area->offset() - released;
  EXPECT_GT(early, 0);
  Idle(3);
  EXPECT_FALSE(area->gliding());
  EXPECT_LT(area->offset(), area->maxOffset());
  EXPECT_GT(area->offset() - released, early);

  // Hard flings stop exactly at the ends, never past them.
  Drag(-2.5f, 2.5f, 0.05f, 5);
  Idle(2);
  EXPECT_EQ(area->offset(), area->maxOffset());
  EXPECT_FALSE(area->gliding());
  EXPECT_NEAR(content->localPosition().y, 3 + 14, 1e-3f);
  Drag(2.5f, -2.5f, 0.05f, 5);
  Idle(2);
  EXPECT_EQ(area->offset(), 0);
  EXPECT_FALSE(area->gliding());
}

TEST_F(ScrollAreaTest, ContentShorterThanTheFrameDoesNotScroll) {
  area->SetContentLength(4);
  eng.FinishLoading();
  Drag(-2, 2, 0.1f);
  Idle(1);
  engine::InputFrame wheel;
  wheel.wheelDelta = -3;
  wheel.arrowDownHeld = true;
  eng.Frame(0.5f, wheel);
  EXPECT_EQ(area->maxOffset(), 0);
  EXPECT_EQ(area->offset(), 0);
}

TEST_F(ScrollAreaTest, AShorterListWhileScrolledClampsTheOffset) {
  eng.FinishLoading();
  area->SetOffset(12);
  area->SetContentLength(10);
  EXPECT_EQ(area->offset(), 4);
  EXPECT_NEAR(content->localPosition().y, 3 + 4, 1e-4f);
  area->SetContentLength(50);  // a longer list keeps the place
  EXPECT_EQ(area->offset(), 4);
  area->SetContentLength(std::nanf(""));
  EXPECT_EQ(area->offset(), 0);
}

TEST_F(ScrollAreaTest, TheWheelAndTheArrowKeysScroll) {
  eng.FinishLoading();
  engine::InputFrame input;
  input.wheelDelta = -1;  // towards the player: further down the list
  eng.Frame(1.0f / 64, input);
  const float notch = engine::ScrollArea::kWheelStep * 6;
  EXPECT_NEAR(area->offset(), notch, 1e-4f);
  // A notch belongs to one step, however many steps the frame has.
  eng.Frame(0.1f, input);
  EXPECT_NEAR(area->offset(), 2 * notch, 1e-4f);

  engine::InputFrame arrows;
  arrows.arrowDownHeld = true;
  eng.Frame(0.0625f, arrows);
  const float arrowed = engine::ScrollArea::kArrowSpeed * 6 * 0.0625f;
  EXPECT_NEAR(area->offset(), 2 * notch + arrowed, 1e-4f);
  arrows.arrowUpHeld = true;  // both held: nowhere
  eng.Frame(0.0625f, arrows);
  EXPECT_NEAR(area->offset(), 2 * notch + arrowed, 1e-4f);
  arrows.arrowDownHeld = false;
  for (int i = 0; i < 20; ++i) eng.Frame(0.1f, arrows);
  EXPECT_EQ(area->offset(), 0);
}

TEST_F(ScrollAreaTest, EverythingUnderTheContentIsCutToTheFrame) {
  engine::GameObject& tile = eng.scene().CreateObject("Tile", content);
  auto& label =
      eng.scene().CreateObject("Label", &tile.transform()).AddComponent<engine::TextMesh>();
  auto& outside = eng.scene().CreateObject("Outside").AddComponent<engine::SpriteRenderer>();
  eng.FinishLoading();
  Idle(1.0f / 60);
  ASSERT_TRUE(label.clip.active);
  EXPECT_FALSE(outside.clip.active);
  const Vector3 expected[4] = {{-2, -3, 10}, {2, -3, 10}, {2, 3, 10}, {-2, 3, 10}};
  for (int i = 0; i < 4; ++i) {
    const Vector3 d = label.clip.corners[i] - expected[i];
    EXPECT_LT(d.Length(), 1e-4f) << "corner " << i;
  }
}

// A tile in the list whose press goes through the quick-tap rule.
class QuickTapTest : public ScrollAreaTest {
 protected:
  QuickTapTest() {
    engine::GameObject& tile = eng.scene().CreateObject("Tile", content);
    tile.transform().SetLocalPosition({0, -3, 0});  // the frame's middle at offset 0
    tile.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{2, 2, 0.1f});
    auto& control = tile.AddComponent<engine::TouchControl>();
    control.onPress = area->QuickTap([this] { ++presses; });
    eng.FinishLoading();
  }
  int presses = 0;
};

TEST_F(QuickTapTest, OnlyAQuickStillPressCounts) {
  struct Case {
    const char* what;
    float holdSeconds;
    float travelUnits;  // up and back while held
    int presses;
  } cases[] = {
      {"a 0.1 s tap", 0.1f, 0, 1},           {"a 0.15 s tap", 0.15f, 0, 1},
      {"a 0.2 s press", 0.2f, 0, 0},         {"a drag up and back", 0.1f, 0.5f, 0},
      {"a finger's wobble", 0.1f, 0.05f, 1},
  };
  for (const Case& c : cases) {
    presses = 0;
    area->SetOffset(0);
    Frame(0, 0, true);
    Frame(c.holdSeconds / 2, c.travelUnits);
    Frame(c.holdSeconds / 2, 0);
    Frame(0, 0, false, true, false);
    EXPECT_EQ(presses, c.presses) << c.what;
    Idle(1);
  }
  // A press and release within one frame is a tap too.
  presses = 0;
  Frame(1.0f / 60, 0, true, true, false);
  EXPECT_EQ(presses, 1);
}

TEST_F(QuickTapTest, ATileScrolledOutOfTheFrameCannotBeTapped) {
  area->SetOffset(3.5f);  // the tile's centre is now above the frame's top edge at 3
  Frame(0, 3.5f, true);
  Frame(0.05f, 3.5f);
  Frame(0, 3.5f, false, true, false);
  EXPECT_EQ(presses, 0);
}

TEST_F(ScrollAreaTest, ScrollingAllocatesNothing) {
  for (int i = 0; i < 30; ++i) {
    engine::GameObject& tile = eng.scene().CreateObject("Tile", content);
    tile.AddComponent<engine::SpriteRenderer>();
    tile.AddComponent<engine::TextMesh>();
  }
  eng.FinishLoading();
  Idle(0.1f);
  long allocations;
  {
    testsupport::CountAllocations counter;
    Drag(-2, 1, 0.1f);
    Idle(1);
    engine::InputFrame input;
    input.wheelDelta = 1;
    input.arrowDownHeld = true;
    eng.Frame(1.0f / 60, input);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
