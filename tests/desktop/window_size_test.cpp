// The window's opening size on the screens players have: small laptops,
// high-DPI monitors with and without scaled coordinates, and an explicit
// size that wins over all of it.
#include "backends/desktop/window_size.h"

#include <gtest/gtest.h>

#include <string>

namespace backends::desktop {
namespace {

// Gives PlaceWindow made-up screens and compares the window it returns with fixed figures. The
// table checks sizes: a fitted window keeps 9:16 within the work area less its title bar, while an
// explicit size is only converted to screen coordinates. The second test adds an offset and
// borders to check the position.
struct SizeCase {
  const char* screen;
  ScreenInfo info;
  WindowRequest request;
  int width, height;  // screen coordinates
};

// The work area's origin and the side and bottom borders keep ScreenInfo's defaults; a test that
// needs them sets them afterwards.
ScreenInfo Work(int w, int h, float scale = 1, float perCoordinate = 1, int titleBar = 0) {
  ScreenInfo s;
  s.workWidth = w;
  s.workHeight = h;
  s.contentScale = scale;
  s.pixelsPerCoordinate = perCoordinate;
  s.frameTop = titleBar;
  return s;
}

TEST(WindowSize, FitsTheScreenKeepingThePortraitShape) {
  const WindowRequest game;  // 540 × 960 logical pixels
  // The laptop row: 728 less a 30 title bar leaves 698, and 698 × 9 / 16 is 392.6, so 393. On
  // Retina the scale of 2 and the 2 pixels per coordinate cancel out, so the full size stays 540 ×
  // 960.
  const SizeCase cases[] = {
      {"full HD, a panel and a title bar", Work(1920, 1040, 1, 1, 30), game, 540, 960},
      {"exactly enough room", Work(540, 990, 1, 1, 30), game, 540, 960},
      {"1366×768 laptop", Work(1366, 728, 1, 1, 30), game, 393, 698},
      {"a wide but short work area", Work(2560, 600), game, 338, 600},
      {"a narrow one", Work(300, 1000), game, 300, 533},
      {"4K at 200 %, X11 (coordinates are pixels)", Work(3840, 2100, 2, 1, 60), game, 1080, 1920},
      {"2880×1800 at 200 %, X11: too short for 1920", Work(2880, 1760, 2), game, 990, 1760},
      {"125 % Windows laptop", Work(1536 * 5 / 4, 824 * 5 / 4, 1.25f), game, 579, 1030},
      {"Retina, 1440×900 points", Work(1440, 875, 2, 2, 28), game, 476, 847},
      {"Retina with room, 1920×1200 points", Work(1920, 1175, 2, 2, 28), game, 540, 960},
      {"no monitor information", Work(0, 0), game, 540, 960},
      {"a nonsense scale counts as 1", Work(1920, 1080, 0, -1), game, 540, 960},
      {"explicit, larger than the screen", Work(1280, 1024), {1170, 2532, true}, 1170, 2532},
      {"explicit on a 200 % X11 screen", Work(3840, 2160, 2), {432, 960, true}, 432, 960},
      {"explicit on Retina: framebuffer pixels",
       Work(1440, 900, 2, 2),
       {1170, 2532, true},
       585,
       1266},
      {"explicit one pixel", Work(100, 100), {1, 1, true}, 1, 1},
      {"a screen with no room still gets a window", Work(10, 10, 1, 1, 30), game, 1, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.screen);
    const WindowPlacement got = PlaceWindow(c.request, c.info);
    EXPECT_EQ(got.width, c.width);
    EXPECT_EQ(got.height, c.height);
    if (!c.request.explicitSize && got.height > 1) {
      // The tolerance is one pixel of width at this height, to allow for rounding.
      EXPECT_NEAR(static_cast<double>(got.width) / got.height, 9.0 / 16.0, 1.0 / got.height);
    }
  }
}

TEST(WindowSize, AFittedWindowIsCentredOnItsWorkAreaAndAnExplicitOneIsNotMoved) {
  ScreenInfo screen = Work(1366, 728, 1, 1, 30);
  screen.workX = 1920;  // a second monitor's work area, right of the first
  screen.workY = 40;    // below a top panel
  screen.frameLeft = screen.frameRight = screen.frameBottom = 2;
  const WindowPlacement fitted = PlaceWindow({}, screen);
  ASSERT_TRUE(fitted.move);
  // This is 696, whose 9:16 width is 391.5, so the checks below use the returned width instead of
  // fixing how the half rounds.
  EXPECT_EQ(fitted.height, 728 - 30 - 2);
  const int outer = fitted.width + 4;
  // x is the left edge of the content, not of the border: for a width of 392, 1920 + 485 + 2 =
  // 2407.
  EXPECT_EQ(fitted.x, 1920 + (1366 - outer) / 2 + 2);
  EXPECT_EQ(fitted.y, 40 + 30);  // the title bar at the work area's top
  // 800 × 600 would fit this screen, so it is the explicit request that keeps it unmoved, not a
  // lack of room.
  EXPECT_FALSE(PlaceWindow({800, 600, true}, screen).move);
}

}  // namespace
}  // namespace backends::desktop
