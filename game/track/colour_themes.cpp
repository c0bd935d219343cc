// Colour themes: the track changes to another theme every 15 points; the
// main menu puts the player's equipped theme back.
#include "game/play/game_controller.h"
#include "game/track/colour_space.h"

namespace game {

namespace {
constexpr int kPointsPerTheme = 15;
constexpr float kThemeTweenSeconds = 0.75f;
constexpr const char* kOutlineProperty = "_OutlineColor";
}  // namespace

void GameController::CheckFloorColorChange() {
  if (shownPoints() % kPointsPerTheme != 0 || showTutorial == 1) return;
  // With fewer than two themes there is no other theme to change to.
  if (floorColors.size() < 2 || floorOutlineColors.size() < floorColors.size() || !floorMat) return;
  PlaySound("changeColorSound");
  const int count = static_cast<int>(floorColors.size());
  int next = activeFloorColor;
  while (next == activeFloorColor) next = playRandom.Range(0, count);
  activeFloorColor = next;
  if (auto e = engine().trace().Event("theme")) e.Int("index", activeFloorColor);

  // Both blend through OKLab's polar form: a straight blend of two vivid
  // themes passes through grey halfway.
  engine::Material* material = floorMat.get();
  const Color floorFrom = material->color, floorTo = floorColors[activeFloorColor];
  engine().tweens().Value(gameObject(), 0, 1, kThemeTweenSeconds,
                          [material, floorFrom, floorTo](float t) {
                            material->color = colour::MixPerceptual(floorFrom, floorTo, t);
                          });
  const Color outlineFrom = localOutlineColor, outlineTo = floorOutlineColors[activeFloorColor];
  engine().tweens().Value(gameObject(), 0, 1, kThemeTweenSeconds,
                          [this, outlineFrom, outlineTo](float t) {
                            localOutlineColor = colour::MixPerceptual(outlineFrom, outlineTo, t);
                            UpdateOutlineColor();
                          });
}

void GameController::SetupColors() {
  if (!floorMat || floorColors.empty() || floorOutlineColors.size() < floorColors.size()) return;
  const int theme = StoredIndex("ActiveFloor", floorColors.size());
  floorMat->color = floorColors[theme];
  floorMat->SetColor(kOutlineProperty, floorOutlineColors[theme]);
}

void GameController::UpdateOutlineColor() {
  if (floorMat) floorMat->SetColor(kOutlineProperty, localOutlineColor);
}

void GameController::Test() {
  if (!titleText || floorOutlineColors.empty()) return;
  const Color c =
      floorOutlineColors[playRandom.Range(0, static_cast<int>(floorOutlineColors.size()))];
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  titleText->outlineColor[0] = byte(c.r);
  titleText->outlineColor[1] = byte(c.g);
  titleText->outlineColor[2] = byte(c.b);
  titleText->outlineColor[3] = byte(c.a);
}

}  // namespace game
