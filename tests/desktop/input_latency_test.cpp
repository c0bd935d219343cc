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
