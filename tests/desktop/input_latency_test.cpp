// The press a window delivers reaches the game in the very frame that
// samples it: the hop starts there, with no frame of delay.
#include <gtest/gtest.h>

#include "apps/turnroll-sim/session.h"
#include "backends/desktop/input_state.h"
#include "game/play/game_controller.h"
#include "game/settings/sound_controller.h"

namespace {

// A returning player's round, rolling, the ball on its block.
class InputLatency : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Run(1.5);
    game.showTutorial = 0;  // a returning player: the first tap hops
    game.StartRolling();
    session.Run(0.3);
  }
  sim::Session session{7};
  game::GameController& game = session.controller();
  backends::desktop::InputState input;
};

TEST_F(InputLatency, HopBeginsInTheFrameThatSamplesThePress) {
  ASSERT_FALSE(game.gameOver);
  ASSERT_TRUE(game.canJump);
  // The frame before: no press, the ball rests.
  session.Frame(input.TakeFrame());
  const float restY = game.playerBall->transform().position().y;
  const uint32_t hopSounds = game.soundC->moveSound->playCount();

  // A click arrives while polling, just before the frame.
  input.PointerPressed();
  session.Frame(input.TakeFrame());

  EXPECT_FALSE(game.canJump);
  EXPECT_GT(game.playerBall->transform().position().y, restY + 0.01f);
  EXPECT_EQ(game.soundC->moveSound->playCount(), hopSounds + 1);
}

TEST_F(InputLatency, SpaceKeyHopsInItsFrameToo) {
  const float restY = game.playerBall->transform().position().y;
  input.TapKeyPressed();
  input.TapKeyReleased();  // pressed and let go between two frames
  session.Frame(input.TakeFrame());
  EXPECT_GT(game.playerBall->transform().position().y, restY + 0.01f);
}

}  // namespace

// The wheel adds up within a frame and belongs to that frame only; an arrow
// key stays held across frames until released or the window loses focus.
TEST(InputStateScrolling, WheelIsPerFrameAndArrowsAreHeldUntilReleased) {
  backends::desktop::InputState input;
  input.Wheel(0.5);
  input.Wheel(1);
  input.ArrowKey(false, true);
  engine::InputFrame frame = input.TakeFrame();
  EXPECT_FLOAT_EQ(frame.wheelDelta, 1.5f);
  EXPECT_TRUE(frame.arrowDownHeld);
  EXPECT_FALSE(frame.arrowUpHeld);
  frame = input.TakeFrame();
  EXPECT_EQ(frame.wheelDelta, 0);
  EXPECT_TRUE(frame.arrowDownHeld);
  input.ReleaseAll();
  EXPECT_FALSE(input.TakeFrame().arrowDownHeld);
}
