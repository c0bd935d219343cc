// The platform game services: signed in at start-up; the leaderboard and
// achievements buttons open their screens between rounds.
#include "game/services/game_services.h"

#include "game/play/game_controller.h"

namespace game {

namespace {

struct AchievementTerms {
  const char* id;
  const char* name;  // its term; the description's is the name's with " TEXT"
};
constexpr AchievementTerms kAchievements[] = {
    {"plumo_score50", "ACHIEVEMENT SCORE50"},   {"plumo_score100", "ACHIEVEMENT SCORE100"},
    {"plumo_score150", "ACHIEVEMENT SCORE150"}, {"plumo_score250", "ACHIEVEMENT SCORE250"},
    {"plumo_score500", "ACHIEVEMENT SCORE500"}, {"plumo_unlock1", "ACHIEVEMENT UNLOCK1"},
    {"plumo_unlock5", "ACHIEVEMENT UNLOCK5"},   {"plumo_unlock10", "ACHIEVEMENT UNLOCK10"},
    {"plumo_unlock25", "ACHIEVEMENT UNLOCK25"}, {"plumo_unlock50", "ACHIEVEMENT UNLOCK50"},
};

}  // namespace

engine::ServicesTexts ServicesScreenTexts(const engine::Localization& words) {
  engine::ServicesTexts texts;
  texts.leaderboard = words.Get("LEADERBOARD");
  texts.achievements = words.Get("ACHIEVEMENTS");
  texts.latest = words.Get("LATEST");
  texts.latestRound = words.Get("LATEST ROUND");
  texts.rank = words.Get("RANK");
  texts.noScores = words.Get("NO SCORES YET");
  texts.locked = words.Get("LOCKED");
  texts.unlocked = words.Get("UNLOCKED");
  for (const AchievementTerms& a : kAchievements) {
    texts.list.push_back({a.id, words.Get(a.name), words.Get(std::string(a.name) + " TEXT")});
  }
  return texts;
}

void GameController::InitGameServices() { engine().services().Initialize(); }

// Between rounds only: a rolling round ignores the button, sound and all.
// Before sign-in the tap starts it and shows nothing; the next one shows.
void GameController::ShowLeaderboards() {
  if (!gameOver) return;
  PlaySound("button");
  engine::GameServices& services = engine().services();
  if (services.IsInitialized()) {
    services.ShowLeaderboard(kLeaderboardName);
    return;
  }
  services.Initialize();
}

void GameController::ShowAchievements() {
  if (!gameOver) return;
  PlaySound("button");
  engine::GameServices& services = engine().services();
  if (services.IsInitialized()) {
    services.ShowAchievements();
    return;
  }
  services.Initialize();
}

}  // namespace game
