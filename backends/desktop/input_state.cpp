/*
 * Merges the pointer and up to sixteen key sources into one logical press. The down edge is set
 * when the first of them goes down and the up edge when the last is let go. Edges and wheel
 * movement gather in frame_ until TakeFrame hands them over and clears them, while the position
 * and held state carry on.
 */
#include "backends/desktop/input_state.h"

#include <algorithm>
#include <cmath>

namespace backends::desktop {

void InputState::PointerMoved(double x, double y, int windowW, int windowH, int framebufferW,
                              int framebufferH) {
  if (windowW <= 0 || windowH <= 0) return;  // minimised
  const double sx = static_cast<double>(framebufferW) / windowW;
  const double sy = static_cast<double>(framebufferH) / windowH;
  // Scales to framebuffer pixels and flips y to count from the bottom. In an 800×600 window with a
  // 1600×1200 framebuffer, (100, 50) becomes (200, 1100).
  frame_.pointerPosition = {static_cast<float>(x * sx), static_cast<float>(framebufferH - y * sy),
                            0};
}

void InputState::PointerPressed() {
  if (!pointerHeld_ && !keyHeld()) frame_.pointerDown = true;
  pointerHeld_ = true;
}

void InputState::PointerReleased() {
  if (pointerHeld_ && !keyHeld()) frame_.pointerUp = true;
  pointerHeld_ = false;
}

void InputState::TapKeyPressed(int source) {
  const auto end = heldKey_.begin() + heldKeys_;
  if (std::find(heldKey_.begin(), end, source) != end) return;  // a repeat
  // With all slots full a further source is dropped, and its release later finds no entry and does
  // nothing.
  if (heldKeys_ == static_cast<int>(heldKey_.size())) return;
  if (!pointerHeld_ && !keyHeld()) frame_.pointerDown = true;
  heldKey_[heldKeys_++] = source;
}

void InputState::TapKeyReleased(int source) {
  const auto end = heldKey_.begin() + heldKeys_;
  const auto found = std::find(heldKey_.begin(), end, source);
  if (found == end) return;
  *found = heldKey_[--heldKeys_];
  if (!keyHeld() && !pointerHeld_) frame_.pointerUp = true;
}

void InputState::BackPressed() { frame_.backDown = true; }

void InputState::Wheel(double notches) {
  // A NaN or infinity would spoil the sum for the rest of the frame.
  if (std::isfinite(notches)) frame_.wheelDelta += static_cast<float>(notches);
}

void InputState::ArrowKey(bool up, bool held) { (up ? arrowUp_ : arrowDown_) = held; }

void InputState::ReleaseAll() {
  if (pointerHeld_ || keyHeld()) frame_.pointerUp = true;
  pointerHeld_ = arrowUp_ = arrowDown_ = false;
  // With the list emptied, a key release that arrives late matches nothing and cannot raise a
  // second pointerUp.
  heldKeys_ = 0;
}

engine::InputFrame InputState::TakeFrame() {
  engine::InputFrame out = frame_;
  // Held is true for a press released within the frame too, so the frame
  // that sees the press also sees the pointer as held.
  out.pointerHeld = pointerHeld_ || keyHeld() || frame_.pointerDown;
  out.arrowUpHeld = arrowUp_;
  out.arrowDownHeld = arrowDown_;
  frame_.pointerDown = frame_.pointerUp = frame_.backDown = false;
  frame_.wheelDelta = 0;
  return out;
}

}  // namespace backends::desktop
