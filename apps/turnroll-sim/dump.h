// The final state of a run as one JSON object: the controller's fields and
// the blocks in play.
#pragma once

#include <nlohmann/json.hpp>

namespace game {
class GameController;
}
namespace engine {
class Engine;
}

namespace sim {

nlohmann::json DumpState(engine::Engine& engine, const game::GameController& controller);

}  // namespace sim
