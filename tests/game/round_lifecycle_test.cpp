// Start-up, the back key, the application's lifecycle, game over and reset.
#include "game/common/scene_contract.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

using LifecycleTest = RoundTest;

// One screen size in pixels and the field of view, in degrees, that a scene view of 60 should
// become on it.
struct ScreenCase {
  int width, height;
  float expected;
};

TEST(ScreenFit, WidensOnlyScreensNarrowerThanOneToTwo) {
  // Worked example: 900 / 2000 is 0.45, so the view becomes 60 * 0.5622 / 0.45, about 74.96; 1080
  // x 2400 has the same ratio and result. 1000 x 2000 is 0.5, already below 0.5622, yet keeps 60:
  // widening starts below 1:2, not at 0.5622.
  const ScreenCase cases[] = {
      {1080, 1920, 60},  // 9:16 keeps the scene's view
      {1000, 2000, 60},  // exactly 1:2 keeps it too
      {900, 2000, 60 * 0.5622f / 0.45f},
      {1080, 2400, 60 * 0.5622f / 0.45f},
      {0, 1920, 60},  // degenerate sizes keep the scene's view
      {1080, 0, 60},
      {-4, -4, 60},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(GameController::FittedFieldOfView(60, c.width, c.height), c.expected)
        << c.width << "x" << c.height;
  }
  // The cases above call the static function alone; this session shows that the live camera gets
  // its result.
  sim::Session narrow(1, 60, 900, 2000);
  EXPECT_FLOAT_EQ(narrow.engine().mainCamera()->fieldOfView, 60 * 0.5622f / 0.45f);
}

TEST_F(LifecycleTest, NewRoundShowsZeroOnARandomBase) {
  WaitForTrack();
  EXPECT_EQ(game().scoreText->text, "0");
  // The stored score is offset by this base: points are score minus scoreCryptor, so an empty
  // round holds the base itself while the label reads 0.
  EXPECT_GE(game().scoreCryptor, 1);
  EXPECT_LE(game().scoreCryptor, 99);
  EXPECT_EQ(game().score, game().scoreCryptor);
  EXPECT_FLOAT_EQ(timeScale(), 0.9f);
  // gameOver is also true before the first round, so it means that no round is rolling.
  EXPECT_TRUE(game().gameOver);
}

TEST_F(LifecycleTest, TapOnTheMenuDoesNothing) {
  WaitForTrack();
  // The front block's z shows whether the track moves: it falls while a round rolls.
  const float depth = game().floorList.front()->position().z;
  session.Tap();
  session.Run(0.5);
  EXPECT_TRUE(EventsNamed("turn").empty());
  EXPECT_FLOAT_EQ(game().floorList.front()->position().z, depth);
}

// A press starts the round on its release. However quick it is (down and up
// within one frame), its touch-down is not also the round's first hop; the
// next tap is.
TEST(RoundStart, ThePressThatStartsARoundIsNotItsFirstHop) {
  for (bool withinOneFrame : {true, false}) {
    sim::Session s(RoundTest::ReturningPlayer(7, 60));
    int turns = 0;
    s.SetTraceListener([&](std::string_view line) { turns += nlohmann::json::parse(line)["ev"] == "turn"; });
    s.Run(1.5);
    engine::InputFrame press;
    press.pointerPosition = {540, 960, 0};
    press.pointerDown = press.pointerHeld = true;
    // In the quick case down, held and up all arrive in one frame; otherwise the release follows
    // in a frame of its own.
    press.pointerUp = withinOneFrame;
    s.Frame(press);
    if (!withinOneFrame) {
      engine::InputFrame release;
      release.pointerPosition = press.pointerPosition;
      release.pointerUp = true;
      s.Frame(release);
    }
    s.Run(0.1);
    EXPECT_FALSE(s.controller().gameOver) << withinOneFrame;
    EXPECT_EQ(turns, 0) << withinOneFrame;
    // This hop proves that taps are heard, so the zero above comes from the starting press being
    // ignored.
    s.Tap();
    EXPECT_EQ(turns, 1) << withinOneFrame;
  }
}

TEST_F(LifecycleTest, BackTwiceWithinTwoSecondsQuits) {
  WaitForTrack();
  engine::InputFrame back;
  back.backDown = true;
  session.Frame(back);
  ASSERT_EQ(session.platform().toasts.size(), 1u);
  EXPECT_EQ(session.platform().toasts[0], "Press again to quit");
  EXPECT_TRUE(game().pressedBack);
  // Game time runs at 0.9, so 1.5 / 0.9, about 1.67 s of session time, stays inside the two-second
  // window.
  session.Run(1.5 / 0.9);  // 1.5 s of game time
  session.Frame(back);
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_TRUE(session.platform().quitRequested);
  EXPECT_EQ(EventsNamed("quit").size(), 1u);
}

TEST_F(LifecycleTest, BackAfterTheWindowShowsTheToastAgain) {
  WaitForTrack();
  engine::InputFrame back;
  back.backDown = true;
  session.Frame(back);
  session.Run(2.1 / 0.9);  // past 2 s of game time
  // The flag clears by itself once the window ends, so the next press counts as a first one and
  // opens a new window.
  EXPECT_FALSE(game().pressedBack);
  session.Frame(back);
  EXPECT_FALSE(engine().quitRequested());
  EXPECT_EQ(session.platform().toasts.size(), 2u);
  EXPECT_TRUE(game().pressedBack);
}

TEST_F(LifecycleTest, PauseDuringARoundContinuesWhereItWas) {
  StartRound();
  session.Run(0.3);
  const float depth = game().floorList.front()->position().z;
  engine().Pause(true);
  engine().Pause(false);
  // If these five seconds counted, the track would jump ahead on return.
  session.FrameOf(5.0f);  // the first frame back counts as no time
  EXPECT_FLOAT_EQ(game().floorList.front()->position().z, depth);
  EXPECT_FALSE(game().gameOver);
  EXPECT_TRUE(game().leftApp);
  session.Frame();
  EXPECT_LT(game().floorList.front()->position().z, depth);
}

TEST_F(LifecycleTest, LosingFocusSetsLeftAppGainingChangesNothing) {
  WaitForTrack();
  // Gaining focus must come first: after a loss leftApp is already set and would hide a wrong
  // change.
  engine().Focus(true);
  EXPECT_FALSE(game().leftApp);
  engine().Focus(false);
  EXPECT_TRUE(game().leftApp);
}

TEST_F(LifecycleTest, GameOverThenResetPreparesANewRound) {
  StartRound();
  session.Run(3);  // no taps: the ball rolls off the start block
  ASSERT_TRUE(game().gameOver);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(game().timeCounterActive);
  EXPECT_TRUE(engine().mainCamera()->uiInputEnabled);
  EXPECT_NEAR(engine().mainCamera()->transform().eulerAngles().x, 26, 0.01);

  // No frame runs between this call and the ball checks, so the reset must do all of that at once;
  // the camera's tilt and the track get 1.5 s to settle.
  game().ResetGame();
  EXPECT_FLOAT_EQ(timeScale(), 0.9f);
  EXPECT_TRUE(game().canJump);
  EXPECT_FALSE(game().jumpAgain);
  EXPECT_TRUE(game().playerShadow->activeSelf());
  EXPECT_TRUE(game().startGameCollider->activeSelf());
  const engine::Vector3 ball = game().playerBall->transform().localPosition();
  EXPECT_FLOAT_EQ(ball.y, -2.1f);
  EXPECT_FLOAT_EQ(ball.z, -2.21f);
  session.Run(1.5);
  EXPECT_NEAR(engine().mainCamera()->transform().eulerAngles().x, 12.75, 0.01);
  EXPECT_EQ(game().floorList.size(), 13u);

  game().StartRolling();
  session.Run(0.2);
  EXPECT_FALSE(game().gameOver);
  // StartRound counted the first round; the reset keeps that count and this start adds one.
  EXPECT_EQ(game().roundsPlayed, 2);
}

}  // namespace
}  // namespace game::testing
