// The ball's trigger: tells the controller what the ball meets and leaves.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;

class Player : public engine::Component {
 public:
  engine::Ref<GameController> gameC;
  // Entered a floor collider since the last take-off and left none since.
  bool isOnFloor = true;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // The floor part the ball last entered and has not left, or none.
  engine::Transform* floorUnder() const {
    return floorUnder_ ? &floorUnder_->transform() : nullptr;
  }

 private:
  engine::ObjectRef floorUnder_;
};

}  // namespace game
