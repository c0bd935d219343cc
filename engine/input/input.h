// What the player did this frame, sampled once per frame by the backend.
// Only the primary pointer matters: the first touch, or the left mouse button.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct InputFrame {
  bool pointerDown = false;  // went down during this frame
  bool pointerUp = false;    // went up during this frame
  bool pointerHeld = false;
  Vector3 pointerPosition{};  // pixels, origin bottom-left
  bool backDown = false;      // back key went down during this frame
  // Wheel notches turned during this frame, positive away from the player
  // (towards the top of a list); the arrow keys while held.
  float wheelDelta = 0;
  bool arrowUpHeld = false;
  bool arrowDownHeld = false;
};

class Input {
 public:
  bool GetPointerDown() const { return frame_.pointerDown; }
  bool GetPointerUp() const { return frame_.pointerUp; }
  bool GetPointer() const { return frame_.pointerHeld; }
  Vector3 pointerPosition() const { return frame_.pointerPosition; }
  bool GetBackDown() const { return frame_.backDown; }
  float wheelDelta() const { return frame_.wheelDelta; }
  bool GetArrowUp() const { return frame_.arrowUpHeld; }
  bool GetArrowDown() const { return frame_.arrowDownHeld; }

  void Set(const InputFrame& frame) { frame_ = frame; }
  // A screen over the game took the back key: the game must not see it.
  void ConsumeBack() { frame_.backDown = false; }
  // Presses belong to the first sub-step of a frame only.
  void ClearEdges() {
    frame_.pointerDown = false;
    frame_.pointerUp = false;
    frame_.backDown = false;
    frame_.wheelDelta = 0;
  }

 private:
  InputFrame frame_;
};

}  // namespace engine
