// A recorded round watched by the player: the replay's own world
// (host/replay_world.h) on a device that shows nothing but the screen, with
// the replay badge, its recorded frames stepped against the clock. Nothing
// it does reaches the device or the player's progress. The live world does
// not run while it plays (GameHost holds it), so it is found as it was left.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/replay/replay.h"
#include "game/replay/watch_clock.h"
#include "host/replay_world.h"

namespace host {

// A recorded round from a file; nothing, with one line in `error` naming
// the file, when it cannot be read or is not a replay.
std::optional<game::Replay> LoadReplayFile(const std::filesystem::path& file, std::string* error);

class WatchedWorld {
 public:
  // After its last recorded frame (the fall's) the round is shown this much
  // longer in the display's time, so the fall is seen to its end.
  static constexpr double kLingerSeconds = 1.2;

  // Null with the reason in `error` when `language` is not one of the
  // texts'; `device` gives the screen's size and hears log lines.
  static std::unique_ptr<WatchedWorld> Start(engine::Platform& device, const std::string& language,
                                             const game::Replay& replay, std::string* error);
  ~WatchedWorld();
  WatchedWorld(const WatchedWorld&) = delete;
  WatchedWorld& operator=(const WatchedWorld&) = delete;

  // `realSeconds` of the display have passed: the recorded frames now due
  // are stepped. False once the round has been shown to its end.
  bool Advance(double realSeconds);
  bool over() const { return over_; }

  engine::Engine& engine() { return world_->engine(); }
  game::GameController& controller() { return world_->controller(); }

 private:
  explicit WatchedWorld(const game::Replay& replay);

  std::vector<float> frameSeconds_;
  game::WatchClock clock_;
  std::unique_ptr<ReplayWorld> world_;
  double afterLast_ = 0;  // real seconds shown since the last recorded frame
  bool over_ = false;
};

}  // namespace host
