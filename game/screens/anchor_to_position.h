// Pins a screen element to a corner of the visible screen, one unit in front
// of the camera: on its first frame, once more 0.1 s later, and whenever the
// screen changes size.
#pragma once

#include "engine/engine.h"

namespace game {

class AnchorToPosition : public engine::Component {
 public:
  bool anchorLeft = true;
  bool anchorTop = true;

  void Start() override { StartSequence("Align", Align()); }
  // Again in full: the camera's view may be refitted after this runs.
  void OnScreenResized() override {
    StopSequence("Align");
    StartSequence("Align", Align());
  }
  engine::Sequence Align();

 private:
  void PinOnce();
};

}  // namespace game
