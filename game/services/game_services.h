// The game's side of the platform game services: the achievements it
// reports, and the texts their screens show in the player's language.
#pragma once

#include "engine/i18n/localization.h"
#include "engine/platform/services_screens.h"

namespace game {

// The leaderboard the round's points go to.
inline constexpr const char* kLeaderboardName = "Leaderboard";

// Every text of the services' screens, the ten achievements included (the
// five for points in a round, then the five for shop items), from `words`.
engine::ServicesTexts ServicesScreenTexts(const engine::Localization& words);

}  // namespace game
