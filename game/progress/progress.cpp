// Loading and saving the player's counters.
#include "game/play/game_controller.h"

namespace game {

void GameController::SetupVariables() {
  const engine::PreferenceStore& store = engine().preferences();
  roundsPlayed = store.GetInt("RoundsPlayed", 0);
  bestScore = store.GetInt("BestScore", 0);
  gemCount = store.GetInt("GemCount", 0);
  showTutorial = store.GetInt("ShowTutorial", 1);
  unlockedItems = store.GetInt("UnlockedItems", 0);
}

void GameController::SaveVariables() {}

}  // namespace game
