// The last and the best round, kept beside the progress in files of their
// own (last.replay, best.replay), written whole through the durable writer
// and the owner's alone. Without a usable folder they are kept in memory.
// The progress store's keys are never read or written for them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/replay/replay.h"

namespace host {

class ReplayShelf {
 public:
  static constexpr const char* kLastFile = "last.replay";
  static constexpr const char* kBestFile = "best.replay";

  // `folder` empty: memory only. Files there that do not decode are
  // reported in one log line each and left as they are.
  ReplayShelf(std::filesystem::path folder, std::function<void(std::string_view)> log);

  // `replay` becomes the last round, and the best one when it scored more
  // than the best so far.
  void Keep(const game::Replay& replay);
  const game::Replay* last() const { return last_ ? &*last_ : nullptr; }
  const game::Replay* best() const { return best_ ? &*best_ : nullptr; }

 private:
  std::optional<game::Replay> Load(const char* name);
  void Save(const char* name, const game::Replay& replay);

  std::filesystem::path folder_;
  std::function<void(std::string_view)> log_;
  std::optional<game::Replay> last_, best_;
};

}  // namespace host
