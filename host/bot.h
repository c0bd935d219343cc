// Players for the simulator and the apps' --bot. A bot looks at the scene as it is each frame and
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

// A model of a human player: each tap is aimed at the perfect bot's moment
// and misses it by a normally distributed error in real time, drawn anew for
// every hop. Too early lands over nothing, too late rolls off the block.
inline constexpr double kDefaultBotErrorMs = 80;

class RandomBot final : public Bot {
 public:
  explicit RandomBot(uint64_t seed, double errorMs = kDefaultBotErrorMs)
      : random_(seed ^ 0x5EEDB07ull), errorSeconds_(errorMs / 1000.0) {}
  bool WantsTap(engine::Engine& engine, const game::GameController& controller) override;

 private:
  // A standard normal draw (Box-Muller).
  double Gaussian();
  engine::Random random_;
  double errorSeconds_;
  bool aimed_ = false;  // an error is drawn for the hop to come
  int aimedRound_ = 0;
  double error_ = 0;  // real seconds, late when positive
};

}  // namespace host
