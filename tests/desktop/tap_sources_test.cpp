// Keys, pads and switch devices as the one tap.
#include "backends/desktop/tap_sources.h"

#include <gtest/gtest.h>

namespace {

using backends::desktop::InputState;
using backends::desktop::KeyRole;
using backends::desktop::PadButtons;
using backends::desktop::RoleOfDomKey;

// Checks how keys and pads become the game's one tap. Key names go through RoleOfDomKey row by
// row; pad snapshots go through PadButtons into an InputState, whose TakeFrame is then read. The
// pad test is one running story: both objects keep their state, so each expectation rests on the
// samples and frames before it.
TEST(TapSources, BrowserKeysByRole) {
  struct Case {
    const char* key;
    // With this set "r" is no longer a tap, yet Escape still means back.
    bool shortcut;
    KeyRole role;
  };
  // "F" taps while F5, F12 and F24 do nothing, so a rule that looks only at the first letter fails
  // here.
  const Case cases[] = {
      {" ", false, KeyRole::Tap},
      {"Enter", false, KeyRole::Tap},
      {"a", false, KeyRole::Tap},
      {"Z", false, KeyRole::Tap},
      {"ж", false, KeyRole::Tap},
      {"ArrowLeft", false, KeyRole::Tap},
      {"Delete", false, KeyRole::Tap},
      {"PageDown", false, KeyRole::Tap},
      {"Escape", false, KeyRole::Back},
      {"Backspace", false, KeyRole::Back},
      {"Escape", true, KeyRole::Back},
      {"ArrowUp", false, KeyRole::ListUp},
      {"ArrowDown", false, KeyRole::ListDown},
      {"Shift", false, KeyRole::None},
      {"Control", false, KeyRole::None},
      {"Meta", false, KeyRole::None},
      {"AltGraph", false, KeyRole::None},
      {"CapsLock", false, KeyRole::None},
      {"Tab", false, KeyRole::None},
      {"F5", false, KeyRole::None},
      {"F12", false, KeyRole::None},
      {"F24", false, KeyRole::None},
      {"AudioVolumeUp", false, KeyRole::None},
      {"MediaPlayPause", false, KeyRole::None},
      {"BrowserBack", false, KeyRole::None},
      {"Unidentified", false, KeyRole::None},
      {"Dead", false, KeyRole::None},
      {"r", true, KeyRole::None},  // the browser's reload
      {"", false, KeyRole::None},
      {"F", false, KeyRole::Tap},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoleOfDomKey(c.key, c.shortcut), c.role) << '"' << c.key << '"' << c.shortcut;
  }
}

TEST(TapSources, PadButtonsTapAndTheBackButtonIsTheBackKey) {
  InputState input;
  PadButtons pads;
  constexpr int kBack = 6, kSystem = 8;
  bool buttons[PadButtons::kButtons] = {};
  // The array is captured by reference and shared by both pads: change it, then sample, to make a
  // pad's next state.
  auto sample = [&](int pad) { pads.Sample(input, pad, buttons, 15, kBack, kSystem); };

  buttons[0] = true;  // A
  sample(0);
  engine::InputFrame f = input.TakeFrame();
  EXPECT_TRUE(f.pointerDown);
  sample(0);  // still held: no second press
  EXPECT_FALSE(input.TakeFrame().pointerDown);
  buttons[1] = true;  // B as well, and a second pad's A
  sample(0);
  sample(1);
  f = input.TakeFrame();
  EXPECT_FALSE(f.pointerDown);
  EXPECT_TRUE(f.pointerHeld);
  // Pad 1 is not sampled after this, so its last known state is still pressed.
  buttons[0] = buttons[1] = false;
  sample(0);
  EXPECT_FALSE(input.TakeFrame().pointerUp) << "the second pad still holds";
  // No later sample would release this pad, so Gone has to end the hold itself.
  pads.Gone(input, 1);  // unplugged while held
  f = input.TakeFrame();
  EXPECT_TRUE(f.pointerUp);
  EXPECT_FALSE(f.pointerHeld);

  buttons[kBack] = true;
  sample(0);
  f = input.TakeFrame();
  EXPECT_TRUE(f.backDown);
  EXPECT_FALSE(f.pointerDown);
  buttons[kBack] = false;
  buttons[kSystem] = true;  // the system's button is the system's
  sample(0);
  f = input.TakeFrame();
  EXPECT_FALSE(f.pointerDown || f.backDown);

  // Out-of-range pads and counts are ignored, not written past.
  pads.Sample(input, -1, buttons, 15, kBack, kSystem);
  pads.Sample(input, PadButtons::kPads, buttons, 15, kBack, kSystem);
  // buttons[kSystem] is still set from above; with -1 for both special buttons it counts as an
  // ordinary one, which gives the tap expected below.
  pads.Sample(input, 2, buttons, 1000, -1, -1);
  pads.Sample(input, 3, nullptr, 3, -1, -1);
  EXPECT_TRUE(input.TakeFrame().pointerDown) << "pad 2's buttons tap";
}

}  // namespace
