// The real game, headless: engine, scene and a fixed-rate clock. Tests,
// benchmarks and the simulator all drive the game through this.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"
#include "game/scene/game_scene.h"
#include "sdk/house_sdk.h"

namespace game {
class GameController;
}

namespace sim {

struct SessionConfig {
  uint64_t seed = 1;
  int fps = 60;
  int screenWidth = 1080, screenHeight = 1920;
  // Where progress lives; null: an in-memory store (the engine's own).
  engine::PreferenceStore* store = nullptr;
  std::string servicesFile;  // the game services' records; empty: in memory
  std::string language = "English";
  engine::PlatformKind platform = engine::PlatformKind::Other;
  // Store the tutorial as done before the game starts (a returning player).
  bool tutorialDone = false;
  sdk::AdsSettings ads;
  std::string privacyFile;  // the privacy form's choice; empty: in memory
};

// A stored value as JSON: a number, or an array for int arrays and colours.
std::string StoreValueJson(const engine::PreferenceStore::Value& value);

class Session {
 public:
  explicit Session(uint64_t seed = 1, int fps = 60, int screenWidth = 1080,
                   int screenHeight = 1920);
  explicit Session(const SessionConfig& config);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Engine& engine() { return *engine_; }
  game::GameController& controller() { return *controller_; }
  backends::HeadlessPlatform& platform() { return platform_; }
  float frameSeconds() const { return frameSeconds_; }

  // One frame of 1/fps real seconds, or of `seconds`.
  void Frame(const engine::InputFrame& input = {});
  void FrameOf(float seconds, const engine::InputFrame& input = {});
  void Tap();
  // A touch-down and completed press on the touch control of the object
  // named `objectName`; false when there is none or it is untouchable now.
  bool Press(std::string_view objectName);
  // Frames without input for this many real seconds.
  void Run(double seconds);

  // Every trace line goes here (in addition to the session's own watch).
  void SetTraceListener(std::function<void(std::string_view)> listener);
  // The ease of the last fall: true when the ball rolled off its block.
  bool lastFallWithAnim() const { return lastFallWithAnim_; }

 private:
  backends::HeadlessPlatform platform_;
  game::SceneAssets assets_;  // before the engine: the pool refers to them
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<sdk::HouseSdk> sdk_;  // after the engine: it goes first
  game::GameController* controller_ = nullptr;
  float frameSeconds_;
  bool lastFallWithAnim_ = false;
  std::function<void(std::string_view)> listener_;
};

}  // namespace sim
