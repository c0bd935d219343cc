// The main menu, score screen, tutorial and font switch. Their screens are
// not built yet; these keep the round's calls in place and do the least the
// round needs (the score text shows while a round rolls).
#include "game/play/game_controller.h"

namespace game {

Sequence GameController::ShowMainMenu() {
  SetupColors();
  co_return;
}
void GameController::HideMainMenu() {}
void GameController::MoveGemCountIn() {}
void GameController::MoveGemCountOut() {}

Sequence GameController::ShowScoreScreen() { co_return; }

Sequence GameController::FadeInScoreText() {
  if (scoreText) scoreText->color.a = 1;
  co_return;
}

void GameController::HideScoreScreen() {}

// Until the tutorial exists a first run plays an ordinary round.
void GameController::SetupTutorial() { showTutorial = 0; }
void GameController::Tutorial(bool) {}
void GameController::EndTutorial() {}

Sequence GameController::CheckChinese() { co_return; }

}  // namespace game
