/*
 * Copies a game's state into a JSON object and turns such an object into text. The controller's
 * fields come first, then the blocks in floorList order, then the stored preferences, each built
 * apart and joined at the end. The text step works on the finished object alone. Keys come out in
 * alphabetical order, not in the order written here, because nlohmann::json sorts them.
 */
#include "apps/turnroll-sim/dump.h"

#include "apps/turnroll-sim/session.h"
#include "game/play/game_controller.h"
#include "game/track/floor.h"

namespace sim {

namespace {
nlohmann::json Vec(engine::Vector3 v) { return {v.x, v.y, v.z}; }
}  // namespace

nlohmann::json DumpState(engine::Engine& engine, const game::GameController& c) {
  nlohmann::json controller = {
      {"gameOver", c.gameOver},
      {"scoreCryptor", c.scoreCryptor},
      {"score", c.score},
      {"points", c.shownPoints()},
      {"floorSpeed", Vec(c.floorSpeed)},
      {"roundsPlayed", c.roundsPlayed},
      {"timeCounterActive", c.timeCounterActive},
      {"timeCounter", c.timeCounter},
      {"pressedBack", c.pressedBack},
      {"leftApp", c.leftApp},
      {"paused", c.paused},
      {"canJump", c.canJump},
      {"jumpAgain", c.jumpAgain},
      {"lastFloorRotation", c.lastFloorRotation},
      {"canSpawnFloor", c.canSpawnFloor},
      {"blockCounter", c.blockCounter},
      {"smallBlockPercentage", c.smallBlockPercentage},
      {"gemCount", c.gemCount},
      {"activeFloorColor", c.activeFloorColor},
      {"bestScore", c.bestScore},
      {"showTutorial", c.showTutorial},
      {"unlockedItems", c.unlockedItems},
      {"volumeOn", c.volumeOn},
      {"timeScale", engine.time().timeScale},
  };
  // Starting from array() makes an empty list print as [] and not as null.
  nlohmann::json turns = nlohmann::json::array();
  for (size_t i = 0; i < c.rotationList.size(); ++i) turns.push_back(c.rotationList[i]);
  controller["rotationList"] = turns;

  nlohmann::json blocks = nlohmann::json::array();
  for (const engine::Transform* block : c.floorList) {
    // A block without a Floor component is still listed, with gem false.
    const auto* floor = block->gameObject().GetComponent<game::Floor>();
    blocks.push_back({{"kind", block->gameObject().name()},
                      {"depth", block->position().z},
                      {"rotation", block->eulerAngles().z},
                      {"gem", floor && floor->tempGem != nullptr}});
  }
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : engine.preferences().values()) {
    // StoreValueJson gives JSON text, so it is parsed back to nest as a value; assigned directly,
    // it would appear as a quoted string.
    store[key] = nlohmann::json::parse(StoreValueJson(value));
  }
  return {{"controller", controller}, {"blocks", blocks}, {"store", store}};
}

std::string DumpText(const nlohmann::json& state) {
  // The default error handler would throw on bytes that are not UTF-8. The false leaves non-ASCII
  // characters unescaped.
  return state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sim
