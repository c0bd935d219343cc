// A recorded round played in a world of its own, beside the live one: its
// own engine, the same scene built fresh, and a store in memory seeded with
// what the round started from. Nothing it does reaches the device or the
// player's progress: it shows no toast, opens nothing, shares nothing,
// reports to no services file and saves nowhere. The live world does not
// run while it plays (GameHost holds it), so it is found as it was left.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "game/replay/watch_clock.h"
#include "game/replay/watch_standin.h"
#include "game/scene/game_scene.h"

namespace game {
class GameController;
}

namespace host {

// The largest replay file taken: far above any round's.
inline constexpr size_t kMaxReplayBytes = 4 << 20;

// A recorded round from a file; null with one line in `error` (naming the
// file) when it cannot be read or is not a replay this build can show.
std::optional<game::replay::Replay> LoadReplayFile(const std::filesystem::path& file,
                                                   std::string* error);

class WatchedWorld {
 public:
  // Null with the reason in `error` when the texts or `language` are
  // missing; `device` gives the screen's size and hears log lines.
  static std::unique_ptr<WatchedWorld> Start(engine::Platform& device, const std::string& language,
                                             game::replay::Replay replay, std::string* error);
  ~WatchedWorld();
  WatchedWorld(const WatchedWorld&) = delete;
  WatchedWorld& operator=(const WatchedWorld&) = delete;

  // `realSeconds` of the display have passed: the recorded frames now due
  // are stepped, with their taps. False once the round has been shown to
  // its fall.
  bool Advance(double realSeconds);
  bool over() const { return over_; }

  engine::Engine& engine() { return *engine_; }
  game::GameController& controller() { return *controller_; }
  const game::replay::Replay& replay() const { return replay_; }

 private:
  class QuietPlatform;
  explicit WatchedWorld(engine::Platform& device, game::replay::Replay replay);
  void StepRecorded(size_t frame);

  std::unique_ptr<QuietPlatform> platform_;
  game::replay::Replay replay_;
  game::replay::WatchClock clock_;
  game::SceneAssets assets_;  // before the engine: the pool refers to them
  std::unique_ptr<engine::Engine> engine_;
  game::GameController* controller_ = nullptr;
  size_t nextTap_ = 0;
  bool releasePending_ = false;
  double afterLast_ = 0;  // real seconds shown since the last recorded frame
  bool over_ = false;
};

}  // namespace host
