// The final state of a run as one JSON object: the controller's fields and
// the blocks in play.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace game {
class GameController;
}
namespace engine {
class Engine;
}

namespace sim {

nlohmann::json DumpState(engine::Engine& engine, const game::GameController& controller);
// The state as the dump file holds it. A stored key need not be UTF-8 (the
// store is a file the player may edit): such bytes are written as U+FFFD
// instead of ending the dump.
std::string DumpText(const nlohmann::json& state);

}  // namespace sim
