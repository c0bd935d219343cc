// Stand-in for the replay core until it lands: a recorded round as the
// watching code needs it. Replaced by game/replay/replay.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/preference_store.h"

namespace game {
class GameController;
}

namespace game::replay {

struct Replay {
  uint64_t trackSeed = 0, playSeed = 0;
  int ballIndex = 0, floorTheme = 0;
  std::vector<float> frameSeconds;  // real seconds of each recorded frame
  std::vector<uint32_t> tapFrames;  // ascending
};

bool Decode(std::string_view bytes, Replay& out, std::string& error);
std::string Encode(const Replay& replay);
// The stored values the round started from, into a fresh store.
void SeedStore(const Replay& replay, engine::PreferenceStore& store);
// The round prepared on the replay's seeds and started.
void BeginRound(const Replay& replay, GameController& game);

}  // namespace game::replay
