// Contrast measured on rendered frames, as a player's eye meets it: a frame
// with a thing drawn and the same frame without it. The pixels that differ
// are the thing's; what the second frame has there is what lies behind it.
// WCAG's relative luminance and contrast ratio throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace frames {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left || bottom < top; }
  int width() const { return empty() ? 0 : right - left + 1; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
  bool Contains(const Box& b, int slack = 0) const {
    return b.left >= left - slack && b.right <= right + slack && b.top >= top - slack &&
           b.bottom <= bottom + slack;
  }
};

double Luminance(const uint8_t* rgb);
double ContrastRatio(double luminanceA, double luminanceB);

struct Measure {
  bool visible = false;  // enough differing pixels to judge
  int pixels = 0;        // how many differ
  Box box;               // where they are
  double contrast = 1;
  uint8_t thing[3] = {}, behind[3] = {};  // the colours compared, for the report
};

// A text: `with` has it, `without` does not. Its colour is that of its
// strongest pixels (the quarter that stands out most from what lies behind
// each, so antialiased edges do not dilute it; an outline counts when it is
// what stands out), compared with the median of what lies behind all of it.
Measure MeasureText(const Image& with, const Image& without);

// The ball where it meets the floor: the lower half of its silhouette's
// rim, inside against just outside.
Measure MeasureEdge(const Image& with, const Image& without);

}  // namespace frames
