/*
 * Recolours the outline of the ball's materials whenever the floor material's colour changes.
 * Update compares that colour with the last one it followed, RimFor picks one of two fixed inks by
 * contrast, and Apply writes it to the looks that are set.
 */
#include "game/play/ball_rim.h"

#include <algorithm>

#include "game/track/colour_space.h"

namespace game {

namespace {
constexpr const char* kOutlineColor = "_OutlineColor";
constexpr const char* kOutlineWidth = "_Outline";
}  // namespace

Color BallRim::Shadowed(Color floor, Color shadow) {
  const float a = shadow.a;
  return {floor.r + (shadow.r - floor.r) * a, floor.g + (shadow.g - floor.g) * a,
          floor.b + (shadow.b - floor.b) * a, 1};
}

Color BallRim::RimFor(Color floor, Color shadow) {
  const Color dark = Shadowed(floor, shadow);
  auto worst = [&](Color rim) {
    return std::min(colour::ContrastRatio(rim, floor), colour::ContrastRatio(rim, dark));
  };
  // Each ink is judged by its weaker contrast: 5 and 2 count as 2, so 3 and 3 would win. A tie
  // goes to the dark ink.
  return worst(kDarkRim) >= worst(kLightRim) ? kDarkRim : kLightRim;
}

void BallRim::Start() {
  for (auto& look : ballLooks) {
    if (look) look->SetFloat(kOutlineWidth, kWidth);
  }
  Update();
}

void BallRim::Update() {
  if (!floorMat || floorMat->color == followed_) return;
  followed_ = floorMat->color;
  Apply(RimFor(followed_, shadowMat ? shadowMat->color : Color{0, 0, 0, 0}));
}

void BallRim::Apply(Color rim) {
  for (auto& look : ballLooks) {
    if (look) look->SetColor(kOutlineColor, rim);
  }
}

}  // namespace game
