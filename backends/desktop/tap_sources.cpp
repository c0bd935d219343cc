/*
 * Sorts browser key names into roles, and turns sampled button states into tap presses, tap
 * releases and back presses on an InputState. RoleOfDomKey keeps no state. PadButtons remembers
 * one bit for each held button of a pad, so Sample reports only what changed since the last
 * sample, and Gone lets go of what a vanished pad still held.
 */
#include "backends/desktop/tap_sources.h"

#include <algorithm>

namespace backends::desktop {

namespace {

constexpr std::string_view kSystemKeys[] = {
    "Shift",       "Control",      "Alt",        "AltGraph", "Meta",        "OS",
    "Super",       "Hyper",        "Fn",         "FnLock",   "CapsLock",    "NumLock",
    "ScrollLock",  "Symbol",       "SymbolLock", "Tab",      "ContextMenu", "PrintScreen",
    "Pause",       "Power",        "PowerOff",   "WakeUp",   "Sleep",       "Eject",
    "Help",        "Unidentified", "Dead",       "Process",  "Compose",     "Standby",
    "LogOff",      "Hibernate",    "Select",     "Find",     "Exit",        "BrightnessDown",
    "BrightnessUp"};
// Families of the system's keys: media, volume, the browser's own, launchers.
constexpr std::string_view kSystemPrefixes[] = {"Audio", "Media", "Browser", "Launch", "Mail",
                                                "Zoom",  "TV",    "Volume",  "Mic",    "Key"};

// "F" alone is the letter and still taps; "F5" and "F12" are function keys.
bool IsFunctionKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  return std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

KeyRole RoleOfDomKey(std::string_view key, bool shortcutModifierHeld) {
  if (key == "Escape" || key == "Backspace" || key == "GoBack") return KeyRole::Back;
  if (key == "ArrowUp") return KeyRole::ListUp;
  if (key == "ArrowDown") return KeyRole::ListDown;
  // Checked after back and the arrows, so Ctrl+ArrowUp still scrolls and a held modifier does not
  // disable Escape.
  if (shortcutModifierHeld || key.empty() || IsFunctionKey(key)) return KeyRole::None;
  if (std::find(std::begin(kSystemKeys), std::end(kSystemKeys), key) != std::end(kSystemKeys))
    return KeyRole::None;
  // A printable key's name is one character (several bytes, for some).
  if (key.size() > 4) {
    // "AudioVolumeUp" stops at "Audio"; "Enter" matches no prefix and taps.
    for (std::string_view prefix : kSystemPrefixes) {
      if (key.substr(0, prefix.size()) == prefix) return KeyRole::None;
    }
  }
  return KeyRole::Tap;
}

void PadButtons::Sample(InputState& input, int pad, const bool* pressed, int count, int back,
                        int system) {
  if (pad < 0 || pad >= kPads || !pressed) return;
  // A pad's buttons share one 32-bit mask, and a shift by 32 or more would be undefined.
  count = std::clamp(count, 0, kButtons);
  uint32_t now = 0;
  for (int b = 0; b < count; ++b) {
    if (pressed[b] && b != system) now |= 1u << b;
  }
  const uint32_t before = held_[pad];
  for (int b = 0; b < count; ++b) {
    const uint32_t bit = 1u << b;
    if ((now & bit) == (before & bit)) continue;
    const bool down = (now & bit) != 0;
    // Back sends no release, but its bit is kept in held_, so holding it down goes back once.
    if (b == back) {
      if (down) input.BackPressed();
      continue;
    }
    // Each pad has 32 numbers of its own: button 3 of pad 1 is 1048576 + 32 + 3 = 1048611.
    const int source = kFirstPadSource + pad * kButtons + b;
    if (down) {
      input.TapKeyPressed(source);
    } else {
      input.TapKeyReleased(source);
    }
  }
  held_[pad] = now;
}

void PadButtons::Gone(InputState& input, int pad) {
  if (pad < 0 || pad >= kPads) return;
  for (int b = 0; b < kButtons; ++b) {
    if (held_[pad] & (1u << b)) input.TapKeyReleased(kFirstPadSource + pad * kButtons + b);
  }
  held_[pad] = 0;
}

}  // namespace backends::desktop
