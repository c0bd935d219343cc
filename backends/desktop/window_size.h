// How big the game's window opens. The game is a portrait phone game, laid
// out for 540×960 logical pixels: on a high-DPI screen that is more real
// pixels (the framebuffer at full resolution, so the picture is sharp), and
// on a screen too small for it the window shrinks to fit, keeping 9:16. An
// explicit size is taken as it is, in framebuffer pixels, so screenshots
// and tests get exactly what they ask for. No window system here: tests
// check the rule with a table of screens.
#pragma once

namespace backends::desktop {

// What the window system says about the primary monitor and the window,
// in its screen coordinates.
struct ScreenInfo {
  int workX = 0, workY = 0, workWidth = 0, workHeight = 0;  // 0 × 0: unknown
  float contentScale = 1;                                   // the monitor's: 2 on a 200 % screen
  // Framebuffer pixels per screen coordinate: 1 where coordinates are
  // pixels (X11, Windows), 2 on a Retina or scaled Wayland screen.
  float pixelsPerCoordinate = 1;
  // The window's decorations (title bar, borders), which must fit too.
  int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
};

struct WindowRequest {
  int width = 540, height = 960;  // logical pixels, or framebuffer pixels when explicit
  bool explicitSize = false;
};

struct WindowPlacement {
  int width = 0, height = 0;  // screen coordinates, as the window system takes them
  bool move = false;          // place at x, y (fitted windows are centred in the work area)
  int x = 0, y = 0;
};

WindowPlacement PlaceWindow(const WindowRequest& request, const ScreenInfo& screen);

}  // namespace backends::desktop
