// Opening and closing the settings screen.
#include "game/play/game_controller.h"
#include "game/settings/sound_controller.h"

namespace game {

void GameController::LoadSettings() { PlaySound("button"); }

void GameController::BackFromSettings() {}

void GameController::DestroySettings() {}

}  // namespace game
