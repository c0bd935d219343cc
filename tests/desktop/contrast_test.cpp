// The contrast measure of the frames tool on small painted frames: what it
// takes for a text's colour and for what lies behind it.
#include "tests/desktop/frames/contrast.h"

#include <gtest/gtest.h>

#include <functional>

namespace frames {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

Image Paint(int w, int h, const std::function<Rgb(int, int)>& at) {
  Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = at(x, y);
      image.rgb.insert(image.rgb.end(), {c.r, c.g, c.b});
    }
  }
  return image;
}

double Ratio(Rgb a, Rgb b) {
  const uint8_t pa[3] = {a.r, a.g, a.b}, pb[3] = {b.r, b.g, b.b};
  return ContrastRatio(Luminance(pa), Luminance(pb));
}

TEST(FrameContrast, FollowsWcagsRatios) {
  EXPECT_NEAR(Ratio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(Ratio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
  EXPECT_NEAR(Ratio({0x76, 0x76, 0x76}, {255, 255, 255}), 4.54, 0.01);
  EXPECT_DOUBLE_EQ(Ratio({10, 200, 30}, {10, 200, 30}), 1.0);
}

TEST(FrameContrast, ATextIsItsStrongestPixelsAgainstWhatLiesBehindIt) {
  const Rgb button{0x33, 0x66, 0x99}, white{255, 255, 255}, black{0, 0, 0};
  const Image behind = Paint(40, 20, [&](int, int) { return button; });
  struct Case {
    const char* what;
    std::function<Rgb(int, int)> paint;
    double want;
  };
  const Case cases[] = {
      // A bar of white with a soft edge: the edge does not dilute it.
      {"antialiased fill",
       [&](int x, int y) {
         if (y < 5 || y > 14 || x < 5 || x > 34) return button;
         if (y == 5 || y == 14 || x == 5 || x == 34) return Rgb{0x99, 0xb2, 0xcc};
         return white;
       },
       Ratio(white, button)},
      // White on the button's own colour, outlined in black: the outline is
      // what stands out.
      {"outlined",
       [&](int x, int y) {
         if (y < 5 || y > 14 || x < 5 || x > 34) return button;
         if (y < 8 || y > 11 || x < 8 || x > 31) return black;
         return Rgb{0x33, 0x66, 0x98};
       },
       Ratio(black, button)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Measure m = MeasureText(Paint(40, 20, c.paint), behind);
    ASSERT_TRUE(m.visible);
    EXPECT_NEAR(m.contrast, c.want, 0.01);
    EXPECT_EQ(m.box.left, 5);
    EXPECT_EQ(m.box.bottom, 14);
  }
  EXPECT_FALSE(MeasureText(behind, behind).visible);
}

TEST(FrameContrast, TheBallIsItsRimAgainstTheFloorJustBelowIt) {
  const Rgb sky{20, 20, 40}, floor{0xdf, 0x6b, 0x66}, ball{0xff, 0x6b, 0x59}, rim{40, 10, 10};
  // The floor below the middle, the sky above; the ball sits on the line.
  auto world = [&](int, int y) { return y >= 30 ? floor : sky; };
  const Image without = Paint(60, 60, world);
  auto disk = [&](Rgb edge) {
    return Paint(60, 60, [&, edge](int x, int y) {
      const int dx = x - 30, dy = y - 30, d2 = dx * dx + dy * dy;
      if (d2 > 15 * 15) return world(x, y);
      return d2 > 12 * 12 ? edge : ball;
    });
  };
  // Coral on coral fades into the floor; a dark rim does not.
  EXPECT_NEAR(MeasureEdge(disk(ball), without).contrast, Ratio(ball, floor), 0.01);
  EXPECT_NEAR(MeasureEdge(disk(rim), without).contrast, Ratio(rim, floor), 0.01);
}

}  // namespace
}  // namespace frames
