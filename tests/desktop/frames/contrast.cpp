/*
 * Finds the pixels that differ between a frame with a thing and one without it, then compares two
 * groups of them by WCAG contrast. Differing supplies the pixels and their box, MeasureText and
 * MeasureEdge each choose the two groups, and Compare takes the median colour of each. Both frames
 * must have the same size, since the first one's coordinates index the second.
 */
#include "tests/desktop/frames/contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace frames {

namespace {

constexpr int kDifferent = 6;  // largest channel difference that still counts as the same

// Undoes the sRGB curve, because luminance is a weighted sum of linear light. A channel of 10
// (0.039) takes the straight part, 11 (0.043) the power.
double Linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

bool Differs(const Image& a, const Image& b, int x, int y) {
  const uint8_t *p = a.At(x, y), *q = b.At(x, y);
  for (int c = 0; c < 3; ++c) {
    // One channel is enough: differences of 6, 6, 6 count as the same, 0, 0, 7 as different.
    if (std::abs(p[c] - q[c]) > kDifferent) return true;
  }
  return false;
}

// The pixel of median luminance among `at`.
const uint8_t* Median(const Image& image, std::vector<std::pair<int, int>>& at) {
  auto lum = [&](const std::pair<int, int>& p) { return Luminance(image.At(p.first, p.second)); };
  auto mid = at.begin() + static_cast<long>(at.size() / 2);
  // Reorders `at`, which must not be empty or `mid` would point past the end. For an even count it
  // takes the upper middle: index 2 of 4.
  std::nth_element(at.begin(), mid, at.end(),
                   [&](const auto& a, const auto& b) { return lum(a) < lum(b); });
  return image.At(mid->first, mid->second);
}

void Copy(const uint8_t* from, uint8_t* to) { std::copy(from, from + 3, to); }

Measure Compare(const Image& thingImage, std::vector<std::pair<int, int>>& thing,
                const Image& behindImage, std::vector<std::pair<int, int>>& behind) {
  Measure m;
  // The default Measure says not visible, with a contrast of 1.
  if (thing.empty() || behind.empty()) return m;
  const uint8_t* t = Median(thingImage, thing);
  const uint8_t* b = Median(behindImage, behind);
  m.visible = true;
  m.contrast = ContrastRatio(Luminance(t), Luminance(b));
  Copy(t, m.thing);
  Copy(b, m.behind);
  return m;
}

std::vector<std::pair<int, int>> Differing(const Image& with, const Image& without, Box& box) {
  std::vector<std::pair<int, int>> at;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      if (!Differs(with, without, x, y)) continue;
      at.emplace_back(x, y);
      // The first pixel replaces the empty box, whose left and top of 0 would otherwise survive
      // every min.
      if (box.empty()) box = {x, y, x, y};
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return at;
}

}  // namespace

double Luminance(const uint8_t* rgb) {
  return 0.2126 * Linear(rgb[0]) + 0.7152 * Linear(rgb[1]) + 0.0722 * Linear(rgb[2]);
}

double ContrastRatio(double a, double b) {
  // The order of the arguments does not matter, and 0.05 keeps the divisor above zero: white on
  // black gives 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Measure MeasureText(const Image& with, const Image& without) {
  Box box;
  std::vector<std::pair<int, int>> all = Differing(with, without, box);
  if (all.size() < 3) return {};
  // Strongest quarter: by each pixel's own contrast with what lies behind it.
  std::vector<std::pair<double, std::pair<int, int>>> ranked;
  ranked.reserve(all.size());
  for (const auto& p : all) {
    ranked.emplace_back(ContrastRatio(Luminance(with.At(p.first, p.second)),
                                      Luminance(without.At(p.first, p.second))),
                        p);
  }
  // At least one pixel stays: 3 / 4 is 0 and becomes 1, while 40 pixels keep 10.
  const size_t keep = std::max<size_t>(1, ranked.size() / 4);
  // Only partly sorts: the `keep` highest ratios end up in front, in no particular order, which is
  // enough for a median.
  std::nth_element(ranked.begin(), ranked.begin() + static_cast<long>(keep - 1), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::pair<int, int>> strongest;
  for (size_t i = 0; i < keep; ++i) strongest.push_back(ranked[i].second);
  Measure m = Compare(with, strongest, without, all);
  m.pixels = static_cast<int>(all.size());
  m.box = box;
  return m;
}

Measure MeasureEdge(const Image& with, const Image& without) {
  Box box;
  std::vector<std::pair<int, int>> all = Differing(with, without, box);
  if (all.size() < 12) return {};
  // A row-by-row mask of the silhouette, so that the neighbour search below need not compare the
  // frames again.
  std::vector<bool> inside(static_cast<size_t>(with.width) * with.height, false);
  for (const auto& [x, y] : all) inside[static_cast<size_t>(y) * with.width + x] = true;
  auto in = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < with.width && y < with.height &&
           inside[static_cast<size_t>(y) * with.width + x];
  };
  // A band a few pixels wide on each side of the silhouette's lower half.
  const int band = std::max(2, std::min(box.width(), box.height()) / 14);
  // Rows count downwards, so the lower half runs from here: a box from 15 to 45 starts at 30.
  const int middle = (box.top + box.bottom) / 2;
  std::vector<std::pair<int, int>> rim, floor;
  for (int y = middle; y <= std::min(with.height - 1, box.bottom + band); ++y) {
    for (int x = std::max(0, box.left - band); x <= std::min(with.width - 1, box.right + band);
         ++x) {
      const bool self = in(x, y);
      bool near = false;
      for (int dy = -band; dy <= band && !near; ++dy) {
        for (int dx = -band; dx <= band && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= with.width || ny >= with.height) continue;
          // A pixel belongs to the edge if one from the other side lies within `band` in both
          // directions. Inside the silhouette it joins the rim, outside it the floor.
          near = in(nx, ny) != self;
        }
      }
      if (near) (self ? rim : floor).emplace_back(x, y);
    }
  }
  // Both colours come from the frame with the ball. If either group is empty the result stays not
  // visible, though the count and box are still filled in.
  Measure m = Compare(with, rim, with, floor);
  m.pixels = static_cast<int>(all.size());
  m.box = box;
  return m;
}

}  // namespace frames
