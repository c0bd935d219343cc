#include "game/play/game_controller.h"

namespace game {

// The themes arrive with the colour palette; the track keeps one colour.
void GameController::CheckFloorColorChange() {}

}  // namespace game
