// Pins a screen element to a corner of the visible screen, one unit in front
// of the camera: on its first frame and once more 0.1 s later.
#pragma once

#include "engine/engine.h"

namespace game {

class AnchorToPosition : public engine::Component {
 public:
  bool anchorLeft = true;
  bool anchorTop = true;

  void Start() override { StartSequence("Align", Align()); }
  engine::Sequence Align();

 private:
  void PinOnce();
};

}  // namespace game
