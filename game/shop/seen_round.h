// A wide view on a tall phone draws a sphere away from its centre as an egg,
// stretched towards the edge by one over the cosine of the angle it is seen
// at. The shop's small balls scroll through the whole height of the view, so
// each one is squashed by that cosine across the ray it is seen along,
// every frame, to read round wherever it is.
#pragma once

#include <cmath>

#include "engine/engine.h"

namespace game {

class SeenRound : public engine::Component {
 public:
  float size = 1;  // the ball's diameter, in its parent's units

  void Update() override {
    const engine::Camera* camera = engine().mainCamera();
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    const engine::Vector3 seen =
        eye.rotation().Inverse() * (transform().position() - eye.position());
    if (seen.z <= 0) return;
    // Local z along the ray to the ball, local x across it towards the
    // view's edge: the way the picture stretches it.
    const float towards = std::atan2(seen.y, seen.x) * engine::kRadToDeg;
    const float offAxis = std::atan2(std::hypot(seen.x, seen.y), seen.z);
    transform().SetRotation(eye.rotation() * engine::Quaternion::AngleAxis(towards, {0, 0, 1}) *
                            engine::Quaternion::AngleAxis(offAxis * engine::kRadToDeg, {0, 1, 0}));
    transform().SetLocalScale({size * std::cos(offAxis), size, size});
  }
};

}  // namespace game
