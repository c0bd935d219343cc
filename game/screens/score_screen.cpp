// The score screen after a round: points (or "NO NO NO" for an implausible
// round), best score and the new-best label; it decides the new best and
// saves the progress. Also the fade-in of the round's score label.
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"

namespace game {

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr int kImplausibleAbovePoints = 100;
constexpr float kImplausibleBelowSeconds = 30;
constexpr const char* kImplausibleText = "NO NO NO";

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}
}  // namespace

// Both comparisons are strict: 101 points in 29 seconds is implausible, but 100 points, or 101 in
// exactly 30 seconds, counts as a normal round.
bool GameController::IsImplausibleRound(int points, float seconds) {
  return points > kImplausibleAbovePoints && seconds < kImplausibleBelowSeconds;
}

// Switches only the colliders; how the buttons look is left to the fades.
void GameController::SetButtonsTouchable(bool touchable) {
  for (ObjectRef& button : buttonTransforms) {
    if (!button) continue;
    if (auto* box = button->GetComponent<engine::BoxCollider>()) box->SetEnabled(touchable);
  }
}

// Settles and saves the result before the first suspension, then colours everything at alpha 0 and
// fades it in. The texts and the buttons' touch follow one frame later.
Sequence GameController::ShowScoreScreen() {
  if (mainScoreScreen) mainScoreScreen->SetActive(true);
  StartSequence("CheckChinese", CheckChinese());
  MoveGemCountIn();
  TraceScreen(engine(), "ScoreScreen", true);
  scoreScreenUp_ = true;

  const int points = shownPoints();
  // These defaults are what an implausible round saves: no new best and zero points, with
  // bestScore untouched.
  bool isBest = false;
  int savedPoints = 0;
  if (IsImplausibleRound(points, timeCounter)) {
    SetText(engine(), scoreScreenPoints.get(), "scoreScreenPoints", kImplausibleText);
  } else {
    SetText(engine(), scoreScreenPoints.get(), "scoreScreenPoints", std::to_string(points));
    // Equalling the best is not a new best: with bestScore at 40, 40 points leaves it alone and 41
    // replaces it.
    isBest = points > bestScore;
    if (isBest) bestScore = points;
    savedPoints = points;
  }
  // Written after the update above, so a new best already shows here.
  SetText(engine(), scoreScreenHighScore.get(), "scoreScreenHighScore", std::to_string(bestScore));
  SaveVariables(isBest, savedPoints);

  const Color normal = buttonColors.size() > 0 ? buttonColors[0] : Color{};
  const Color highlight = buttonColors.size() > 1 ? buttonColors[1] : normal;
  // Sets the colour at alpha 0 before fading to 1; missing backgrounds are skipped.
  auto showBackground = [&](size_t i, Color colour) {
    if (i >= scoreScreenBGs.size() || !scoreScreenBGs[i]) return;
    scoreScreenBGs[i]->color = WithAlpha(colour, 0);
    FadeSprite(*scoreScreenBGs[i], 1, kFadeSeconds);
  };
  for (size_t i = 0; i < scoreScreenBGs.size(); ++i) {
    // The last three backgrounds get the highlight: with nine entries, indices 6, 7 and 8. The sum
    // on the left avoids unsigned wrap-around when there are fewer than three.
    showBackground(i, i + 3 >= scoreScreenBGs.size() ? highlight : normal);
  }
  if (isBest) {
    // Recolours the first three, which the loop above has already started fading in.
    for (size_t i = 0; i < 3; ++i) showBackground(i, highlight);
    if (newHighscore) {
      newHighscore->gameObject().SetActive(true);
      // Started again because the label has only now become active, and the font switch finds
      // active labels only.
      StartSequence("CheckChinese", CheckChinese());
      newHighscore->color.a = 0;
      FadeText(*newHighscore, 1, kFadeSeconds);
    }
  }
  const Color normalText = textColors.size() > 0 ? textColors[0] : Color{};
  const Color highlightText = textColors.size() > 1 ? textColors[1] : normalText;
  auto colourText = [&](size_t i, Color colour) {
    if (i < scoreScreenTextMeshes.size() && scoreScreenTextMeshes[i]) {
      scoreScreenTextMeshes[i]->color = WithAlpha(colour, 0);
    }
  };
  for (size_t i = 0; i < scoreScreenTextMeshes.size(); ++i) colourText(i, normalText);
  // This text is highlighted after every round; 1 to 4 only for a new best.
  colourText(7, highlightText);
  if (isBest) {
    for (size_t i = 1; i <= 4; ++i) colourText(i, highlightText);
  }
  co_await engine::NextFrame();

  for (auto& text : scoreScreenTextMeshes) {
    if (text) FadeText(*text, 1, kFadeSeconds);
  }
  // Touch is enabled as the texts begin to fade in, not once they are fully visible.
  SetButtonsTouchable(true);
}

// Fades the contents out but leaves mainScoreScreen active; touch goes first, so the fading
// buttons can't be pressed.
void GameController::HideScoreScreen() {
  SetButtonsTouchable(false);
  if (newHighscore && newHighscore->gameObject().activeInHierarchy()) {
    FadeText(*newHighscore, 0, kFadeSeconds).OnComplete([this] { SetHighscoreLabelInactive(); });
  }
  const Color normal = buttonColors.size() > 0 ? buttonColors[0] : Color{};
  for (auto& background : scoreScreenBGs) {
    if (!background) continue;
    // Drops any highlight at once and starts the fade from full alpha, even if the fade-in had not
    // finished.
    background->color = WithAlpha(normal, 1);
    FadeSprite(*background, 0, kFadeSeconds);
  }
  for (auto& text : scoreScreenTextMeshes) {
    if (text) FadeText(*text, 0, kFadeSeconds);
  }
  if (videoAdButton && videoAdButton->activeInHierarchy()) HideVideoAdButton();
  // A call while the screen is not up leaves no "hidden" event in the trace.
  if (scoreScreenUp_) TraceScreen(engine(), "ScoreScreen", false);
  scoreScreenUp_ = false;
}

void GameController::SetHighscoreLabelInactive() {
  if (newHighscore) newHighscore->gameObject().SetActive(false);
}

Sequence GameController::FadeInScoreText() {
  co_await engine::Wait(0.5f);
  // Checked after the wait, since the label may have gone in the meantime.
  if (!scoreText) co_return;
  scoreText->color.a = 0;
  FadeText(*scoreText, 1, kFadeSeconds);
}

}  // namespace game
