// Components that turn things every frame: the ball's spin and the
// decorative spinners.
#pragma once

#include "engine/engine.h"

namespace game {

class RotateSphere : public engine::Component {
 public:
  engine::Vector3 rotationV{};  // degrees per second about the ball's own axes
  bool canRotate = false;

  void Update() override {
    if (canRotate) transform().Rotate(rotationV * engine().time().deltaTime);
  }
};

class Rotate : public engine::Component {
 public:
  engine::Vector3 rotation{};  // degrees per second about the object's own axes

  void Update() override { transform().Rotate(rotation * engine().time().deltaTime); }
};

class Rotator : public engine::Component {
 public:
  engine::Vector3 eulersPerSecond{0, 0, 1};

  void Start() override { kept_ = &transform(); }
  void Update() override {
    if (kept_) kept_->Rotate(eulersPerSecond * engine().time().deltaTime);
  }

 private:
  engine::Transform* kept_ = nullptr;
};

}  // namespace game
