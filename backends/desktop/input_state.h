// Turns the window's input events into one engine::InputFrame per frame.
// Events arrive between frames (while polling); TakeFrame hands over what
// happened since the last frame, so a press polled just before a frame is
// seen by that very frame. A press and release within one frame both count.
// No window-system code here, so tests can feed it directly.
#pragma once

#include <array>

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
  // Keys, pad and switch buttons tap like the pointer, at the last pointer
  // position. `source` tells them apart (a key's code, a pad's button), so
  // that several held at once are one press, let go with the last of them.
  void TapKeyPressed(int source = 0);
  void TapKeyReleased(int source = 0);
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
  bool keyHeld() const { return heldKeys_ > 0; }
  bool pointerHeld_ = false;
  // The sources held now; one beyond the last slot is not told apart.
  std::array<int, 16> heldKey_{};
  int heldKeys_ = 0;
  bool arrowUp_ = false, arrowDown_ = false;
};

}  // namespace backends::desktop
