// The tutorial's finger: tilts forward and back and flashes a glow at each
// tap, showing where to tap while the tutorial holds the round.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;

class Tutorial : public engine::Component {
 public:
  engine::ObjectRef finger;
  engine::Ref<engine::SpriteRenderer> fingerShine;
  engine::Ref<GameController> gameC;
  engine::Ref<engine::TouchControl> button;  // ends the tutorial

  void Awake() override;
  void Start() override;
  void EnableTutorial();
  void EndTweens();
  void RotateForward();
  void RotateBack();
  void FingerShine();
  void EndTutorial();
};

}  // namespace game
