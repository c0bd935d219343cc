/*
 * Runs the engine frame by frame and checks how real time is cut into update steps and how time
 * scale, pausing, input, quitting and toasts behave. A StepLog component copies the time and input
 * it sees inside each Update, because after a frame the engine shows only where it ended. Tests
 * pass a duration, and sometimes input, to Frame and compare the log with the engine's own totals.
 * The log grows for the whole test, so tests with several frames clear it, read its last entry or
 * count on from what is there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Keeps what every step looked like from inside Update.
class StepLog : public Component {
 public:
  struct Seen {
    float dt, unscaled;
    bool down, up, held, back;
  };
  std::vector<Seen> steps;
  void Update() override {
    const Input& in = engine().input();
    steps.push_back({engine().time().deltaTime, engine().time().unscaledDeltaTime,
                     in.GetPointerDown(), in.GetPointerUp(), in.GetPointer(), in.GetBackDown()});
  }
};

class FrameTest : public EngineTest {
 protected:
  // The component belongs to the scene; log is a reference to it and is valid only while the
  // object lives.
  FrameTest() : log(scene().CreateObject("log").AddComponent<StepLog>()) {}
  StepLog& log;
};

struct SplitCase {
  // Seconds handed to Frame, then the number of steps and the sum of their lengths expected from
  // it.
  float real;
  int steps;
  float total;
};

class FrameSplit : public FrameTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(FrameSplit, RealTimeIsClampedAndSplitIntoEqualShortSteps) {
  const SplitCase& k = GetParam();
  Frame(k.real);
  ASSERT_EQ(static_cast<int>(log.steps.size()), k.steps);
  float sum = 0;
  for (const auto& s : log.steps) {
    // The small allowance covers float rounding when a frame is divided into steps.
    EXPECT_LE(s.unscaled, Engine::kMaxStepSeconds + 1e-7f);
    EXPECT_FLOAT_EQ(s.unscaled, log.steps[0].unscaled);
    sum += s.unscaled;
  }
  EXPECT_NEAR(sum, k.total, 1e-6f);
  EXPECT_NEAR(eng.time().realTime, k.total, 1e-6);
  // Frames and steps are counted apart: a frame of 0.1 s adds 1 here and 6 to stepCount.
  EXPECT_EQ(eng.time().frameCount, 1u);
  EXPECT_EQ(eng.stepCount(), static_cast<uint64_t>(k.steps));
}

// A frame gets as few equal steps as the step limit allows: 0.02 s is over one sixtieth, so it
// becomes two steps of 0.01. 0.5 s is first cut to 0.1 and then makes six steps.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameSplit,
    ::testing::Values(SplitCase{1.0f / 60, 1, 1.0f / 60}, SplitCase{0.01f, 1, 0.01f},
                      SplitCase{0.02f, 2, 0.02f}, SplitCase{1.0f / 30, 2, 1.0f / 30},
                      SplitCase{0.1f, 6, 0.1f}, SplitCase{0.5f, 6, 0.1f}, SplitCase{30.0f, 6, 0.1f},
                      // Nothing sensible to count: one step of no time.
                      SplitCase{0, 1, 0}, SplitCase{-1, 1, 0},
                      SplitCase{std::numeric_limits<float>::quiet_NaN(), 1, 0},
                      SplitCase{std::numeric_limits<float>::infinity(), 1, 0}));

TEST_F(FrameTest, GameTimeIsRealTimeScaled) {
  eng.SetTimeScale(0.5f);
  Frame(0.1f);
  for (const auto& s : log.steps) EXPECT_FLOAT_EQ(s.dt, s.unscaled * 0.5f);
  EXPECT_NEAR(eng.time().time, 0.05, 1e-6);
  EXPECT_NEAR(eng.time().realTime, 0.1, 1e-6);
}

// Every frame time against the time scales a round runs at (the menu's, the
// top speed, a standstill) and against scales no one should set: game time
// never runs backwards, never jumps past the longest frame and never turns
// into NaN; a broken scale leaves the last good one in place.
TEST_F(FrameTest, GameTimeStaysSoundForEveryFrameTimeAndScale) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float frames[] = {0, 1e-7f, 1.0f / 60, 0.25f, 5, -1.0f / 60, kNaN, kInf, -kInf};
  struct Scale {
    float asked, kept;
  };
  // kept is the scale expected afterwards. Zero is a valid standstill; NaN, negative and infinite
  // scales leave the 0.9 set just before.
  const Scale scales[] = {{0.9f, 0.9f}, {1.152f, 1.152f}, {0, 0},      {1, 1},
                          {kNaN, 0.9f}, {-1, 0.9f},       {kInf, 0.9f}};
  for (const Scale& scale : scales) {
    for (const float frame : frames) {
      SCOPED_TRACE("scale " + std::to_string(scale.asked) + ", frame " + std::to_string(frame));
      // Sets a known good scale each time, so that a refused one has something to fall back to.
      eng.SetTimeScale(0.9f);
      eng.SetTimeScale(scale.asked);
      EXPECT_EQ(eng.time().timeScale, scale.kept);
      log.steps.clear();
      const double before = eng.time().time;
      Frame(frame);
      for (const auto& step : log.steps) {
        EXPECT_TRUE(std::isfinite(step.dt) && step.dt >= 0) << step.dt;
        EXPECT_FLOAT_EQ(step.dt, step.unscaled * scale.kept);
      }
      const double passed = eng.time().time - before;
      // A NaN fails this comparison too, so it cannot slip through as a passed time.
      EXPECT_GE(passed, 0);
      EXPECT_LE(passed, Engine::kMaxFrameSeconds * scale.kept + 1e-6);
    }
  }
}

TEST_F(FrameTest, TheFirstFrameAfterAResumeCountsAsNoTime) {
  Frame(0.05f);
  eng.Pause(true);
  Frame(0.05f);  // still paused frames run normally
  const double before = eng.time().realTime;
  eng.Pause(false);
  log.steps.clear();
  Frame(0.08f);  // the long gap while away
  ASSERT_EQ(log.steps.size(), 1u);
  EXPECT_EQ(log.steps[0].unscaled, 0);
  EXPECT_EQ(eng.time().realTime, before);
  Frame(0.05f);
  // The log was not cleared again: one step of no time from the resume, plus three for 0.05 s.
  EXPECT_EQ(log.steps.size(), 4u);
  EXPECT_NEAR(eng.time().realTime, before + 0.05, 1e-6);
}

TEST_F(FrameTest, PauseAndFocusReachActiveComponents) {
  std::vector<std::string> events;
  scene().CreateObject("on").AddComponent<Recorder>(&events, "on");
  GameObject& off = scene().CreateObject("off");
  off.AddComponent<Recorder>(&events, "off");
  // Switched off before the pause, so it must hear neither call.
  off.SetActive(false);
  eng.Pause(true);
  eng.Pause(false);
  EXPECT_EQ(events, (std::vector<std::string>{"on:pause", "on:resume"}));
}

TEST_F(FrameTest, APressBelongsToTheFirstStepOfItsFrame) {
  InputFrame in;
  in.pointerDown = true;
  in.pointerHeld = true;
  in.backDown = true;
  in.pointerPosition = {10, 20, 0};
  // 0.05 s makes three steps, enough to tell the first from those after it.
  Frame(0.05f, in);
  ASSERT_EQ(log.steps.size(), 3u);
  EXPECT_TRUE(log.steps[0].down);
  EXPECT_TRUE(log.steps[0].back);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(log.steps[i].down) << i;
    EXPECT_FALSE(log.steps[i].back) << i;
    EXPECT_TRUE(log.steps[i].held) << i;  // holding is a state, not an edge
  }
  EXPECT_TRUE(Near(eng.input().pointerPosition(), {10, 20, 0}));

  // A new InputFrame has pointerHeld unset, so letting go ends the held state in the same step
  // that reports the release.
  InputFrame release;
  release.pointerUp = true;
  Frame(1.0f / 60, release);
  EXPECT_TRUE(log.steps.back().up);
  EXPECT_FALSE(log.steps.back().held);
  Frame();
  EXPECT_FALSE(log.steps.back().up);
}

// Runs Update of every step: quitting ends the frame at once.
class Quitter : public Component {
 public:
  int updates = 0;
  void Update() override {
    // Quits in the second of the six steps that 0.1 s would make; the remaining four must not run.
    if (++updates == 2) engine().Quit();
  }
};

TEST_F(FrameTest, QuittingStopsTheRestOfTheFrame) {
  auto& q = scene().CreateObject("q").AddComponent<Quitter>();
  Frame(0.1f);
  EXPECT_EQ(q.updates, 2);
  EXPECT_TRUE(eng.quitRequested());
  EXPECT_TRUE(platform.quitRequested);
}

TEST_F(FrameTest, ToastsGoToThePlatform) {
  eng.ShowToast("Press again to exit");
  EXPECT_EQ(platform.toasts, (std::vector<std::string>{"Press again to exit"}));
}

}  // namespace
}  // namespace enginetest
