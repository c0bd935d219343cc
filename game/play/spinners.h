// Components that turn things every frame: the ball's spin and the
// decorative spinners.
#pragma once

#include <cstring>

#include "engine/engine.h"

namespace game {

// A step's turn from Euler degrees, worked out again only when the degrees
// change: at a steady frame rate and time scale every step turns alike.
class StepTurn {
 public:
  const engine::Quaternion& Of(engine::Vector3 degrees) {
    // Bit for bit: -0 and +0 degrees give different turns.
    if (!known_ || std::memcmp(&degrees, &degrees_, sizeof degrees) != 0) {
      degrees_ = degrees;
      turn_ = engine::Quaternion::Euler(degrees);
      known_ = true;
    }
    return turn_;
  }

 private:
  engine::Vector3 degrees_{};
  engine::Quaternion turn_{};
  bool known_ = false;
};

class RotateSphere : public engine::Component {
 public:
  engine::Vector3 rotationV{};  // degrees per second about the ball's own axes
  bool canRotate = false;

  void Update() override {
    if (canRotate) transform().TurnBy(turn_.Of(rotationV * engine().time().deltaTime));
  }

 private:
  StepTurn turn_;
};

class Rotate : public engine::Component {
 public:
  engine::Vector3 rotation{};  // degrees per second about the object's own axes

  void Update() override { transform().TurnBy(turn_.Of(rotation * engine().time().deltaTime)); }

 private:
  StepTurn turn_;
};

class Rotator : public engine::Component {
 public:
  engine::Vector3 eulersPerSecond{0, 0, 1};

  void Start() override { kept_ = &transform(); }
  void Update() override {
    if (kept_) kept_->TurnBy(turn_.Of(eulersPerSecond * engine().time().deltaTime));
  }

 private:
  engine::Transform* kept_ = nullptr;
  StepTurn turn_;
};

}  // namespace game
