// The desktop's pure parts: input mapping, the platform, frame pacing, and
// a click reaching the menu's touch controls.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "apps/turnroll/frame_stats.h"
#include "backends/desktop/desktop_platform.h"
#include "backends/desktop/input_state.h"
#include "game/play/game_controller.h"

namespace {

using backends::desktop::InputState;

// One row of the table: `events` acts on a fresh InputState, and the four flags are what the next
// TakeFrame must report. A TakeFrame inside `events` closes an earlier frame, so only what follows
// it can show up as an edge.
struct EdgeCase {
  const char* name;
  std::function<void(InputState&)> events;
  bool down, up, held, back;
};

TEST(InputState, EventsBecomeOneFrame) {
  // In the click within a frame, held is expected beside both edges, so a press shorter than a
  // frame is not lost. The rows with two keys, or a key and the mouse, treat all sources as one
  // pointer: down comes with the first press and up with the last release.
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
      {"two keys are one press", [](InputState& s) { s.TapKeyPressed(65); s.TapKeyPressed(66); },
       true, false, true, false},
      {"letting go of one of two keys is no release",
       [](InputState& s) { s.TapKeyPressed(65); s.TapKeyPressed(66); s.TakeFrame(); s.TapKeyReleased(65); },
       false, false, true, false},
      {"the last key let go releases",
       [](InputState& s) { s.TapKeyPressed(65); s.TapKeyPressed(66); s.TakeFrame(); s.TapKeyReleased(66); s.TapKeyReleased(65); },
       false, true, false, false},
      {"a key's repeat is no second press",
       [](InputState& s) { s.TapKeyPressed(65); s.TakeFrame(); s.TapKeyPressed(65); }, false, false, true, false},
      {"a key never pressed lets nothing go",
       [](InputState& s) { s.TapKeyPressed(65); s.TakeFrame(); s.TapKeyReleased(66); }, false, false, true, false},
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
    // pointerHeld is left out on purpose: after a row such as "press" nothing has let go, so it
    // may rightly stay true.
    EXPECT_FALSE(next.pointerDown || next.pointerUp || next.backDown);
  }
}

TEST(InputState, PositionIsInFramebufferPixelsFromTheBottomLeft) {
  InputState state;
  // A high-DPI window: 540×960 units, 1080×1920 pixels.
  state.PointerMoved(135, 240, 540, 960, 1080, 1920);
  engine::Vector3 p = state.TakeFrame().pointerPosition;
  // Two pixels per window unit: x is 135 * 2 = 270. The window counts y from the top, so 240 * 2 =
  // 480 is flipped to 1920 - 480 = 1440.
  EXPECT_FLOAT_EQ(p.x, 270);
  EXPECT_FLOAT_EQ(p.y, 1920 - 480);
  // Minimised: sizes of zero leave the last position alone.
  state.PointerMoved(10, 10, 0, 0, 0, 0);
  p = state.TakeFrame().pointerPosition;
  // Had the move to 10 been taken, x would no longer be 270; a size of zero gives no scale to
  // convert it with.
  EXPECT_FLOAT_EQ(p.x, 270);
}

TEST(DesktopPlatform, ToastLastsTwoSecondsAndSizeSurvivesMinimising) {
  backends::desktop::RecordingOpener opener;
  backends::desktop::DesktopPlatform platform(opener);
  platform.SetScreenSize(540, 960);
  platform.SetScreenSize(0, 0);
  EXPECT_EQ(platform.screenWidth(), 540);
  EXPECT_EQ(platform.screenHeight(), 960);
  EXPECT_EQ(platform.toast(), nullptr);
  // The test sets the clock by hand, so no real time passes. The toast starts at 10; at 11.9 it is
  // 1.9 seconds old and still there, at 12.1 it is 2.1 seconds old and gone. The exact two-second
  // moment is left open.
  platform.SetNow(10);
  platform.ShowToast("Saved");
  platform.SetNow(11.9);
  // Must be an ASSERT, as the next line dereferences the pointer.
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
  // The 100 samples, sorted, are 98 of 16.67 ms, then 30 and 100. Percentile 99 is thus the 99th
  // sample, 30 ms, and percentile 100 the longest.
  EXPECT_NEAR(stats.PercentileMs(50), 16.67, 0.01);
  EXPECT_NEAR(stats.PercentileMs(99), 30, 0.01);
  EXPECT_NEAR(stats.PercentileMs(100), 100, 0.01);
  // Counts the long frames, not the refreshes missed: the 100 ms frame spans six refreshes at 60
  // Hz yet adds just one.
  EXPECT_EQ(stats.dropped(), 2);
}

// A click through the desktop's input mapping reaches the start area and the
// replay button, as a player's would.
TEST(DesktopInput, AClickStartsTheRoundAndTheReplayButtonResets) {
  sim::SessionConfig config;
  config.tutorialDone = true;
  config.screenWidth = 540;
  config.screenHeight = 960;
  sim::Session session(config);
  InputState input;
  // Press and release go into separate frames, so the session sees the pointer go down in one and
  // up in the next. Window and framebuffer sizes are equal, so positions are not scaled.
  auto click = [&](double x, double y) {
    input.PointerMoved(x, y, 540, 960, 540, 960);
    input.PointerPressed();
    session.Frame(input.TakeFrame());
    input.PointerReleased();
    session.Frame(input.TakeFrame());
  };
  session.Run(1.5);
  click(270, 300);  // on the track, away from every menu button
  // Checked before the loop below, which plays on without input until the round ends and would be
  // skipped if the game were already over.
  ASSERT_FALSE(session.controller().gameOver);
  while (!session.controller().gameOver) session.Frame();
  session.Run(1.5);
  // The replay button lies a little below the middle of the screen.
  engine::TouchControl* replay = session.engine().touchControls().Find("ReplayButton");
  // With a null `replay`, the comparison with HitTest's result below would prove nothing.
  ASSERT_NE(replay, nullptr);
  bool hit = false;
  // Probes down the centre line in steps of 10, from 480 to 690 at most, and stops at the first
  // hit, so the test does not depend on the button's exact place.
  for (int y = 480; y < 700 && !hit; y += 10) {
    // HitTest takes y from the bottom while `click` takes it from the top: a probe at y = 500
    // tests 460 but clicks at 500.
    hit = session.engine().touchControls().HitTest(session.engine(), {270, 960.0f - y, 0}) == replay;
    if (hit) click(270, y);
  }
  ASSERT_TRUE(hit);
  // The start area being active again shows that the click did reset the round.
  EXPECT_TRUE(session.controller().startGameCollider->activeSelf());
}

}  // namespace
