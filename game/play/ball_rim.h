// The ball's rim: an ink line around the ball that keeps it apart from the
// floor whatever the two colours are (a coral ball on the coral theme would
// otherwise melt into it). Dark on light floors, light on dark ones, picked
// afresh whenever the floor's colour moves, so it follows theme changes.
#pragma once

#include <array>
#include <memory>

#include "engine/engine.h"

namespace game {

using engine::Color;

class BallRim : public engine::Component {
 public:
  static constexpr Color kDarkRim{0.07f, 0.07f, 0.16f, 1};
  static constexpr Color kLightRim{1.0f, 0.98f, 0.94f, 1};
  static constexpr float kWidth = 0.045f;  // world units around the ball

  std::shared_ptr<engine::Material> floorMat;
  // The ball's soft shadow: the rim's foot meets the floor darkened by it.
  std::shared_ptr<engine::Material> shadowMat;
  // The plain ball's look and the textured ball's.
  std::array<std::shared_ptr<engine::Material>, 2> ballLooks;

  // The floor as it shows at the heart of the shadow.
  static Color Shadowed(Color floor, Color shadow);
  // The rim that stands out most against a floor of this colour, both in
  // the open and under the shadow.
  static Color RimFor(Color floor, Color shadow);

  void Start() override;
  void Update() override;

 private:
  void Apply(Color rim);
  Color followed_{-1, -1, -1, -1};
};

}  // namespace game
