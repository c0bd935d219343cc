// Records the round being played, frame by frame, into buffers reserved once:
// nothing allocates while a round runs. The host tells it each frame's ticks
// and input before the engine runs it and looks again afterwards; the
// recorder sees from the controller when a round is prepared, starts and
// ends. A tutorial round, or one longer than the buffers, is not kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/input/input.h"
#include "game/replay/replay.h"

namespace game {

class GameController;

class ReplayRecorder {
 public:
  static constexpr std::size_t kMaxFrames = kMaxReplayFrames;
  static constexpr std::size_t kMaxEvents = 1 << 14;

  ReplayRecorder();

  // Before the engine runs a frame of `ticks` with `input`.
  void BeforeFrame(const GameController& game, int ticks, const engine::InputFrame& input);
  // After it: true when a round ended in this frame; replay() then holds it.
  bool AfterFrame(const GameController& game);
  const Replay& replay() const { return replay_; }

 private:
  void Begin(const GameController& game, bool during);
  void TakeStart(const GameController& game);
  void Abandon() { recording_ = false; }

  Replay replay_;
  bool recording_ = false, rolling_ = false;
  bool pendingStartBefore_ = false;
  int pendingTicks_ = 0;
  std::uint8_t pendingInput_ = 0;
  bool lastGameOver_ = true;
  std::uint64_t lastPrepared_ = 0;
  int gemsAtStart_ = 0;
};

}  // namespace game
