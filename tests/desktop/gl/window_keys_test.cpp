// Which desktop keys tap: all but the back keys, the list keys, modifiers,
// function keys, the system's keys and shortcuts.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "backends/desktop/window.h"

namespace {

using backends::desktop::KeyRole;
using backends::desktop::Window;

// Runs a table of GLFW key codes and modifier bits through Window::RoleOfKey, which is called on
// the class itself, so no window has to be opened.
TEST(WindowKeys, RoleOfEachKindOfKey) {
  struct Case {
    int key, mods;
    KeyRole role;
  };
  // The modifiers count as well as the key: A taps bare or with Shift, but Q with Control has no
  // role. Left taps although Up and Down move the list, and a key GLFW cannot name must get None.
  const Case cases[] = {
      {GLFW_KEY_SPACE, 0, KeyRole::Tap},
      {GLFW_KEY_ENTER, 0, KeyRole::Tap},
      {GLFW_KEY_KP_ENTER, 0, KeyRole::Tap},
      {GLFW_KEY_A, 0, KeyRole::Tap},
      {GLFW_KEY_A, GLFW_MOD_SHIFT, KeyRole::Tap},
      {GLFW_KEY_LEFT, 0, KeyRole::Tap},
      {GLFW_KEY_KP_5, 0, KeyRole::Tap},
      {GLFW_KEY_ESCAPE, 0, KeyRole::Back},
      {GLFW_KEY_BACKSPACE, 0, KeyRole::Back},
      {GLFW_KEY_UP, 0, KeyRole::ListUp},
      {GLFW_KEY_DOWN, 0, KeyRole::ListDown},
      {GLFW_KEY_LEFT_SHIFT, 0, KeyRole::None},
      {GLFW_KEY_RIGHT_CONTROL, 0, KeyRole::None},
      {GLFW_KEY_LEFT_SUPER, 0, KeyRole::None},
      {GLFW_KEY_CAPS_LOCK, 0, KeyRole::None},
      {GLFW_KEY_TAB, 0, KeyRole::None},
      {GLFW_KEY_F1, 0, KeyRole::None},
      {GLFW_KEY_F11, 0, KeyRole::None},
      {GLFW_KEY_PRINT_SCREEN, 0, KeyRole::None},
      {GLFW_KEY_UNKNOWN, 0, KeyRole::None},
      {GLFW_KEY_Q, GLFW_MOD_CONTROL, KeyRole::None},
      {GLFW_KEY_TAB, GLFW_MOD_ALT, KeyRole::None},
  };
  for (const Case& c : cases) {
    // A mismatch does not end the loop, so one run reports each wrong row.
    EXPECT_EQ(Window::RoleOfKey(c.key, c.mods), c.role) << c.key << " mods " << c.mods;
  }
}

}  // namespace
