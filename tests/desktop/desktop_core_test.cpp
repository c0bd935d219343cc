// The desktop's pure parts: input mapping, the platform, frame pacing and
// the temporary menu glue.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "apps/turnroll/frame_stats.h"
#include "apps/turnroll/menu_glue.h"
#include "backends/desktop/desktop_platform.h"
#include "backends/desktop/input_state.h"
#include "game/play/game_controller.h"

namespace {

using backends::desktop::InputState;

struct EdgeCase {
  const char* name;
  std::function<void(InputState&)> events;
  bool down, up, held, back;
};

TEST(InputState, EventsBecomeOneFrame) {
  const std::vector<EdgeCase> cases = {
      {"nothing", [](InputState&) {}, false, false, false, false},
      {"press", [](InputState& s) { s.PointerPressed(); }, true, false, true, false},
      {"click within a frame", [](InputState& s) { s.PointerPressed(); s.PointerReleased(); },
       true, true, true, false},
      {"space", [](InputState& s) { s.TapKeyPressed(); }, true, false, true, false},
      {"key during a held mouse is no second press",
       [](InputState& s) { s.PointerPressed(); s.TakeFrame(); s.TapKeyPressed(); }, false, false, true, false},
      {"mouse up while the key holds is no release",
       [](InputState& s) { s.PointerPressed(); s.TapKeyPressed(); s.TakeFrame(); s.PointerReleased(); },
       false, false, true, false},
      {"release without press", [](InputState& s) { s.PointerReleased(); }, false, false, false, false},
      {"focus lost releases", [](InputState& s) { s.PointerPressed(); s.TakeFrame(); s.ReleaseAll(); },
       false, true, false, false},
      {"back", [](InputState& s) { s.BackPressed(); }, false, false, false, true},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputState state;
    c.events(state);
    const engine::InputFrame f = state.TakeFrame();
    EXPECT_EQ(f.pointerDown, c.down);
    EXPECT_EQ(f.pointerUp, c.up);
    EXPECT_EQ(f.pointerHeld, c.held);
    EXPECT_EQ(f.backDown, c.back);
    // Edges belong to one frame only.
    const engine::InputFrame next = state.TakeFrame();
    EXPECT_FALSE(next.pointerDown || next.pointerUp || next.backDown);
  }
}

TEST(InputState, PositionIsInFramebufferPixelsFromTheBottomLeft) {
  InputState state;
  // A high-DPI window: 540×960 units, 1080×1920 pixels.
  state.PointerMoved(135, 240, 540, 960, 1080, 1920);
  engine::Vector3 p = state.TakeFrame().pointerPosition;
  EXPECT_FLOAT_EQ(p.x, 270);
  EXPECT_FLOAT_EQ(p.y, 1920 - 480);
  // Minimised: sizes of zero leave the last position alone.
  state.PointerMoved(10, 10, 0, 0, 0, 0);
  p = state.TakeFrame().pointerPosition;
  EXPECT_FLOAT_EQ(p.x, 270);
}

TEST(DesktopPlatform, ToastLastsTwoSecondsAndSizeSurvivesMinimising) {
  backends::desktop::DesktopPlatform platform;
  platform.SetScreenSize(540, 960);
  platform.SetScreenSize(0, 0);
  EXPECT_EQ(platform.screenWidth(), 540);
  EXPECT_EQ(platform.screenHeight(), 960);
  EXPECT_EQ(platform.toast(), nullptr);
  platform.SetNow(10);
  platform.ShowToast("Saved");
  platform.SetNow(11.9);
  ASSERT_NE(platform.toast(), nullptr);
  EXPECT_EQ(*platform.toast(), "Saved");
  platform.SetNow(12.1);
  EXPECT_EQ(platform.toast(), nullptr);
  platform.Quit();
  EXPECT_TRUE(platform.quitRequested());
}

TEST(FrameStats, PercentilesAndDroppedFrames) {
  turnroll::FrameStats stats;
  EXPECT_EQ(stats.PercentileMs(99), 0);  // no frames yet
  for (int i = 0; i < 98; ++i) stats.Add(1.0 / 60);
  stats.Add(0.030);  // one refresh shown twice
  stats.Add(0.100);
  EXPECT_NEAR(stats.PercentileMs(50), 16.67, 0.01);
  EXPECT_NEAR(stats.PercentileMs(99), 30, 0.01);
  EXPECT_NEAR(stats.PercentileMs(100), 100, 0.01);
  EXPECT_EQ(stats.dropped(), 2);
}

class MenuGlueTest : public ::testing::Test {
 protected:
  void Frame(engine::InputFrame input = {}) {
    glue.BeforeFrame(game(), input, now);
    session.Frame(input);
    glue.AfterFrame(game(), now);
    now += 1.0 / 60;
  }
  void Tap() {
    engine::InputFrame press;
    press.pointerDown = press.pointerHeld = true;
    Frame(press);
    engine::InputFrame release;
    release.pointerUp = true;
    Frame(release);
  }
  void RunFrames(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) Frame();
  }
  game::GameController& game() { return session.controller(); }

  MenuGlueTest() {
    session.SetTraceListener([this](std::string_view line) {
      if (line.find("\"MainMenu\",\"shown\":true") != std::string_view::npos) ++menusShown;
    });
  }
  sim::Session session{7};
  turnroll::MenuGlue glue;
  int menusShown = 0;
  double now = 0;
};

TEST_F(MenuGlueTest, TapStartsTheRoundAndReplaysOnlyAfterASecond) {
  RunFrames(1.5);
  game().showTutorial = 0;  // the tutorial would hold the round
  ASSERT_TRUE(turnroll::MenuGlue::CanStart(game()));
  Tap();
  ASSERT_FALSE(game().gameOver);
  // No taps: the ball rolls off its block.
  for (int i = 0; i < 60 * 10 && !game().gameOver; ++i) Frame();
  ASSERT_TRUE(game().gameOver);
  const int rounds = game().roundsPlayed;
  Tap();  // too soon after the fall: nothing
  RunFrames(0.2);
  EXPECT_TRUE(game().gameOver);
  RunFrames(1.0);
  const int menusBefore = menusShown;
  engine::InputFrame press;
  press.pointerDown = press.pointerHeld = true;
  Frame(press);  // back to the menu
  for (int i = 0; i < 60 * 3 && menusShown == menusBefore; ++i) Frame();
  EXPECT_GT(menusShown, menusBefore);
}

}  // namespace
