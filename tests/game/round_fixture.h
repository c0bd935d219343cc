// A headless game with its trace captured, and helpers to drive a round.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "game/play/game_controller.h"
#include "game/settings/sound_controller.h"
#include "host/bot.h"

namespace game::testing {

class RoundTest : public ::testing::Test {
 public:
  static sim::SessionConfig ReturningPlayer(uint64_t seed, int fps) {
    sim::SessionConfig config;
    config.seed = seed;
    config.fps = fps;
    config.tutorialDone = true;
    return config;
  }

 protected:
  explicit RoundTest(uint64_t seed = 7, int fps = 60) : session(ReturningPlayer(seed, fps)) {
    session.SetTraceListener(
        [this](std::string_view line) { events.push_back(nlohmann::json::parse(line)); });
  }

  GameController& game() { return session.controller(); }
  engine::Engine& engine() { return session.engine(); }

  // The menu is up and the first track has been built.
  void WaitForTrack() { session.Run(1.5); }
  void StartRound() {
    WaitForTrack();
    game().StartRolling();
  }
  // One frame, with a tap when the perfect bot would tap.
  bool PlayFrame() {
    const bool tap = bot.WantsTap(engine(), game());
    engine::InputFrame input;
    input.pointerDown = tap;
    session.Frame(input);
    return tap;
  }
  // Plays until the perfect bot has tapped `hops` times (or the round ends).
  void PlayHops(int hops) {
    for (int taps = 0; taps < hops && !game().gameOver;) taps += PlayFrame() ? 1 : 0;
  }
  std::vector<nlohmann::json> EventsNamed(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
      if (e["ev"] == name) out.push_back(e);
    }
    return out;
  }
  float timeScale() { return engine().time().timeScale; }

  sim::Session session;
  host::PerfectBot bot;
  std::vector<nlohmann::json> events;
};

}  // namespace game::testing
