#include "apps/turnroll/menu_glue.h"

#include "game/play/game_controller.h"

namespace turnroll {

bool MenuGlue::CanStart(const game::GameController& game) {
  return game.gameOver && game.startGameCollider && game.startGameCollider->activeSelf();
}

void MenuGlue::BeforeFrame(game::GameController& game, const engine::InputFrame& input, double now) {
  if (!input.pointerUp && !input.pointerDown) return;
  if (overSince_ >= 0) {
    // The score screen: any tap once the fall has been seen.
    if (input.pointerDown && now - overSince_ >= kReplayDelaySeconds) {
      game.ResetGame();
      overSince_ = -1;
      swallowUp_ = !input.pointerUp;  // that tap's release must not start a round too
    }
    return;
  }
  if (!input.pointerUp) return;
  if (swallowUp_) {
    swallowUp_ = false;
    return;
  }
  if (CanStart(game)) game.StartRolling();
}

void MenuGlue::AfterFrame(const game::GameController& game, double now) {
  if (game.gameOver && !wasOver_) overSince_ = now;
  wasOver_ = game.gameOver;
}

}  // namespace turnroll
