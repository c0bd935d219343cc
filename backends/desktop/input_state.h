// Turns the window's input events into one engine::InputFrame per frame.
// Events arrive between frames (while polling); TakeFrame hands over what
// happened since the last frame, so a press polled just before a frame is
// seen by that very frame. A press and release within one frame both count.
// No window-system code here, so tests can feed it directly.
#pragma once

#include "engine/input/input.h"

namespace backends::desktop {

class InputState {
 public:
  // Window coordinates (origin top-left, in window units) and the sizes of
  // the window and of its framebuffer, which differ on high-DPI screens.
  void PointerMoved(double x, double y, int windowW, int windowH, int framebufferW,
                    int framebufferH);
  void PointerPressed();
  void PointerReleased();
  // Space and Enter tap like the pointer, at the last pointer position.
  void TapKeyPressed();
  void TapKeyReleased();
  void BackPressed();
  // Wheel notches, positive away from the player; wheels that report
  // fractions (touchpads) add up within a frame.
  void Wheel(double notches);
  void ArrowKey(bool up, bool held);
  // Focus lost: nothing stays held.
  void ReleaseAll();

  engine::InputFrame TakeFrame();

 private:
  engine::InputFrame frame_;
  bool pointerHeld_ = false;
  bool keyHeld_ = false;
  bool arrowUp_ = false, arrowDown_ = false;
};

}  // namespace backends::desktop
