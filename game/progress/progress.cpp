// Moving the counters between the store and memory, the rating request and
// the round's report to the game services.
#include "game/common/counters.h"
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"

namespace game {

namespace {

struct ScoreAchievement {
  int points;
  const char* name;
};
// Keep the points ascending: SaveVariables stops at the first entry above the score, so 120 points
// unlock the 50 and 100 entries and skip the rest.
constexpr ScoreAchievement kScoreAchievements[] = {
    {50, "plumo_score50"},   {100, "plumo_score100"}, {150, "plumo_score150"},
    {250, "plumo_score250"}, {500, "plumo_score500"},
};
constexpr int kRatingAbovePoints = 40;
// Ball numbers from here on pick a texture, counted from this one: 26 gives ballTextures[2].
constexpr int kFirstTexturedBall = 24;

}  // namespace

// A stored index is only trusted as far as the catalogue reaches: a catalogue
// that shrank, or a restored file, must not index past the end.
int GameController::StoredIndex(const char* key, size_t count) const {
  // An empty list also yields 0, so callers must still check the size before indexing.
  const int index = engine().preferences().GetInt(key, 0);
  return index >= 0 && static_cast<size_t>(index) < count ? index : 0;
}

void GameController::RefreshCounterLabels() {
  engine::Localization& words = engine().localization();
  SetText(engine(), gemCountText.get(), "gemCountText", std::to_string(gemCount) + " X");
  SetText(engine(), roundsPlayedText.get(), "roundsPlayedText",
          words.Get("ROUNDS PLAYED") + std::to_string(roundsPlayed));
  SetText(engine(), highscoreMenuText.get(), "highscoreMenuText",
          words.Get("BEST SCORE") + ": " + std::to_string(bestScore));
}

void GameController::SetupVariables() {
  const engine::PreferenceStore& store = engine().preferences();
  roundsPlayed = StoredCount(store, "RoundsPlayed");
  bestScore = StoredCount(store, "BestScore");
  gemCount = StoredCount(store, "GemCount");
  showTutorial = store.GetInt("ShowTutorial", 1);
  unlockedItems = StoredCount(store, "UnlockedItems");
  RefreshCounterLabels();

  // Back to the plain ball first: this undoes what the textured branch below did on an earlier
  // call.
  if (activeBallTexture) activeBallTexture->SetActive(false);
  for (auto& renderer : ballRenderers) {
    if (renderer) renderer->SetEnabled(true);
  }
  // The count spans both lists. With 10 colours and 5 textures it is 29, so 12 passes StoredIndex
  // but fits neither list; each use below therefore checks its own range, and such a number leaves
  // the material's colour as it was.
  const size_t ballCount = std::max(ballColors.size(), kFirstTexturedBall + ballTextures.size());
  const int ball = StoredIndex("ActiveBall", ballCount);
  if (ballMat && static_cast<size_t>(ball) < ballColors.size()) ballMat->color = ballColors[ball];
  if (ball >= kFirstTexturedBall &&
      static_cast<size_t>(ball - kFirstTexturedBall) < ballTextures.size()) {
    if (activeBallTexture) {
      activeBallTexture->SetActive(true);
      if (auto* renderer = activeBallTexture->GetComponent<engine::MeshRenderer>()) {
        renderer->material->mainTexture = ballTextures[ball - kFirstTexturedBall];
      }
    }
    for (auto& renderer : ballRenderers) {
      if (renderer) renderer->SetEnabled(false);
    }
  }
  if (floorMat && !floorColors.empty()) {
    floorMat->color = floorColors[StoredIndex("ActiveFloor", floorColors.size())];
  }
}

// The counters must be up to date before the call, bestScore included when isBestScore is set:
// newScore is not stored, it just drives the rating request and the services.
void GameController::SaveVariables(bool isBestScore, int newScore) {
  engine::PreferenceStore& store = engine().preferences();
  store.SetInt("RoundsPlayed", roundsPlayed);
  store.SetInt("GemCount", gemCount);
  if (isBestScore) store.SetInt("BestScore", bestScore);

  const engine::PlatformKind platform = engine().platform().kind();
  const bool onPhone =
      platform == engine::PlatformKind::Android || platform == engine::PlatformKind::IPhone;
  // Needs 41 points or more on a phone. ShowPopup counts as 1 until the request is made and is
  // then stored as 0, so later rounds don't ask again.
  if (newScore > kRatingAbovePoints && store.GetInt("ShowPopup", 1) == 1 && onPhone) {
    engine().RequestStoreReview();
    store.SetInt("ShowPopup", 0);
  }
  RefreshCounterLabels();

  engine::GameServices& services = engine().services();
  // The counters are in the store by now, so returning here skips just the score report and
  // achievements.
  if (newScore == 0 || !services.IsInitialized()) return;
  services.ReportScore("Leaderboard", newScore);
  for (const ScoreAchievement& a : kScoreAchievements) {
    if (newScore < a.points) break;
    services.UnlockAchievement(a.name);
  }
}

}  // namespace game
