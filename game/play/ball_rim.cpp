#include "game/play/ball_rim.h"

#include "game/track/colour_space.h"

namespace game {

namespace {
constexpr const char* kOutlineColor = "_OutlineColor";
constexpr const char* kOutlineWidth = "_Outline";
}  // namespace

Color BallRim::RimFor(Color floor) {
  return colour::ContrastRatio(kDarkRim, floor) >= colour::ContrastRatio(kLightRim, floor)
             ? kDarkRim
             : kLightRim;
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
  Apply(RimFor(followed_));
}

void BallRim::Apply(Color rim) {
  for (auto& look : ballLooks) {
    if (look) look->SetColor(kOutlineColor, rim);
  }
}

}  // namespace game
