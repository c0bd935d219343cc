// The engine's platform on the desktop: the screen is the window's
// framebuffer, toasts are kept for the app to draw over the game, Quit asks
// the window to close, and the log goes to stderr.
#pragma once

#include "backends/desktop/screen_platform.h"

namespace backends::desktop {

class DesktopPlatform final : public ScreenPlatform {};

}  // namespace backends::desktop
