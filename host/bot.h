// Players for the simulator. A bot looks at the scene as it is each frame and
// says whether it taps in this frame.
#pragma once

#include <memory>

#include "engine/core/random.h"
#include "engine/engine.h"

namespace game {
class GameController;
}

namespace host {

enum class BotKind { Perfect, Random, None };

// The word used for a bot on the command line ("perfect", "random", "none").
const char* BotName(BotKind kind);

class Bot {
 public:
  virtual ~Bot() = default;
  virtual bool WantsTap(engine::Engine& engine, const game::GameController& controller) = 0;
};

// Depth of the near and far edge of each block's floor collider, in world
// space, and which block the ball rests on.
struct TrackReading {
  int current = -1;  // index in floorList of the block under the ball
  float nextNearEdge = 0;
  bool hasNext = false;
};
TrackReading ReadTrack(const game::GameController& controller);

// Taps when the next block's floor reaches the middle of the tap window.
class PerfectBot final : public Bot {
 public:
  bool WantsTap(engine::Engine& engine, const game::GameController& controller) override;
  // How far ahead of the ball the next floor's near edge is when the bot taps.
  static float TapDistance(const game::GameController& controller);
};

// Taps while resting, at random intervals of real time.
class RandomBot final : public Bot {
 public:
  explicit RandomBot(uint64_t seed) : random_(seed ^ 0x5EEDB07ull) {}
  bool WantsTap(engine::Engine& engine, const game::GameController& controller) override;

 private:
  engine::Random random_;
  double nextTapAt_ = -1;
};

}  // namespace host
