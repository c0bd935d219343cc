// The platform game services: signed in at start-up; the leaderboard and
// achievements screens use them.
#include "game/play/game_controller.h"

namespace game {

void GameController::InitGameServices() { engine().services().Initialize(); }

}  // namespace game
