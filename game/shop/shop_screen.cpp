// Opening and closing the shop.
#include "game/play/game_controller.h"
#include "game/settings/sound_controller.h"

namespace game {

void GameController::LoadShop() { PlaySound("button"); }

void GameController::BackFromShop(int count) { unlockedItems = count; }

void GameController::DestroyShop() {}

}  // namespace game
