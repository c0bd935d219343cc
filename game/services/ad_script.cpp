#include "game/services/ad_script.h"

#include "game/play/game_controller.h"

namespace game {

engine::Sequence AdScript::CheckVideoAds() { co_return; }

// The platform game services come with the leaderboard screens.
void GameController::InitGameServices() {}

}  // namespace game
