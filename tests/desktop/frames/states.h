// The game's states that its screenshots and contrast check show, each
// reached by playing the real game headless (sim::Session, a fixed clock)
// from a store set up for it, so every run draws the same frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "engine/storage/preference_store.h"

namespace frames {

// menu, round, theme-change, score, score-best, score-hide, tutorial,
// video, privacy, shop-balls, shop-end (the list at its end), shop-floors,
// settings (sound on), settings-muted, leaderboard, achievements, and
// ball-theme-N for each floor theme N.
std::vector<std::string> StateNames(bool withBallThemes);

struct Stage {
  std::unique_ptr<engine::PreferenceStore> store;
  std::unique_ptr<sim::Session> session;
};

// The game in that state on a width × height screen in `language`; null
// with the reason in `error` when the state is unknown or the game never
// got there.
std::unique_ptr<Stage> Reach(const std::string& state, int width, int height,
                             const std::string& language, std::string& error);

}  // namespace frames
