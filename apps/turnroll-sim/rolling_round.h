// A round that never ends for long: the perfect bot plays, and a rare fall
// is followed at once by a new round. Benchmarks measure its frames.
#pragma once

#include "apps/turnroll-sim/session.h"
#include "game/play/game_controller.h"
#include "host/bot.h"

namespace sim {

class RollingRound {
 public:
  explicit RollingRound(uint64_t seed = 7) : session_(Config(seed)) {
    session_.Run(1.5);
    session_.controller().StartRolling();
  }
  // One frame of play.
  void Step() {
    game::GameController& game = session_.controller();
    if (game.gameOver) {
      game.ResetGame();
      session_.Run(1.5);
      game.StartRolling();
    }
    engine::InputFrame input;
    input.pointerDown = bot_.WantsTap(session_.engine(), game);
    session_.Frame(input);
  }
  Session& session() { return session_; }

 private:
  static SessionConfig Config(uint64_t seed) {
    SessionConfig config;
    config.seed = seed;
    config.tutorialDone = true;
    return config;
  }
  Session session_;
  host::PerfectBot bot_;
};

}  // namespace sim
