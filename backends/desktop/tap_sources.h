// Everything besides the pointer that acts as the one tap: keys other than
// the back keys, modifiers and the system's keys, and the buttons of pads
// and switch devices. No window-system code here, so the desktop and the
// web share it and tests drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "backends/desktop/input_state.h"

namespace backends::desktop {

enum class KeyRole {
  Tap,
  Back,
  ListUp,  // the arrow keys scroll lists
  ListDown,
  None,  // modifiers, function and media keys, focus keys: the system's
};

// A browser key by its KeyboardEvent.key. With Ctrl, Alt or Meta held a key
// is a shortcut of the browser's and taps nothing.
KeyRole RoleOfDomKey(std::string_view key, bool shortcutModifierHeld);

// Tap sources are told apart by number: keys by their code, pad buttons
// from here on.
inline constexpr int kFirstPadSource = 1 << 20;

// Turns the sampled buttons of up to 16 pads into presses and releases.
class PadButtons {
 public:
  static constexpr int kPads = 16;
  static constexpr int kButtons = 32;

  // `pressed[i]` for each of the pad's `count` buttons this frame; `back` is
  // its back button (-1: none), `system` the one the system keeps (-1: none).
  void Sample(InputState& input, int pad, const bool* pressed, int count, int back, int system);
  // The pad went away: what it held is let go.
  void Gone(InputState& input, int pad);

 private:
  std::array<uint32_t, kPads> held_{};
};

}  // namespace backends::desktop
