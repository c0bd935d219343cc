/*
 * Bakes a glyph outline into a grid of bytes that grow towards the inside of the shape and shrink
 * away from it. GlyphFieldBox first gives the grid's place and size; the caller allocates w × h
 * bytes and passes the same box and scale to GlyphField. That one flattens the contours into line
 * segments, then takes for each texel centre the nearest distance to a segment and a winding
 * number for the sign. Nothing is kept between calls.
 */
#include "backends/gl/glyph_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace backends::gl {

namespace {

struct Segment {
  float ax, ay, bx, by;
  float minX, minY, maxX, maxY;
};

// Zero-length segments are left out because GlyphField divides by a segment's squared length. The
// bounds are kept with the ends so that far segments can be skipped cheaply.
void AddLine(std::vector<Segment>& out, float ax, float ay, float bx, float by) {
  if (ax == bx && ay == by) return;
  out.push_back(
      {ax, ay, bx, by, std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)});
}

}  // namespace

FieldBox GlyphFieldBox(const stbtt_fontinfo& font, int glyph, float scale, int padding) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font, glyph, scale, scale, &x0, &y0, &x1, &y1);
  if (x0 >= x1 || y0 >= y1) return {};
  // Padding goes on both sides: a bitmap box from (1, -10) to (9, 0) with padding 4 becomes x -3,
  // y -14, w 16, h 18.
  return {x0 - padding, y0 - padding, x1 - x0 + 2 * padding, y1 - y0 + 2 * padding};
}

void GlyphField(const stbtt_vertex* v, int count, float scale, const FieldBox& box, int onEdge,
                float perTexel, unsigned char* out) {
  // The outline in pixels, y down as the field's rows run.
  std::vector<Segment> lines;
  // A starting guess; a quadratic can add eight segments and a cubic twelve, so the vector may
  // still grow.
  lines.reserve(static_cast<size_t>(count) * 4);
  float x = 0, y = 0, startX = 0, startY = 0;
  auto px = [&](float fx) { return fx * scale; };
  auto py = [&](float fy) { return -fy * scale; };
  for (int i = 0; i < count; ++i) {
    const stbtt_vertex& p = v[i];
    const float tx = px(p.x), ty = py(p.y);
    switch (p.type) {
      case STBTT_vmove:
        // A new contour begins: close the one before it if its last point is not its first, since
        // a gap would upset the crossing count below.
        if (x != startX || y != startY) AddLine(lines, x, y, startX, startY);
        startX = tx;
        startY = ty;
        break;
      case STBTT_vline:
        AddLine(lines, x, y, tx, ty);
        break;
      case STBTT_vcurve: {
        const float cx = px(p.cx), cy = py(p.cy);
        float lx = x, ly = y;
        constexpr int kSteps = 8;
        for (int s = 1; s <= kSteps; ++s) {
          const float t = static_cast<float>(s) / kSteps, u = 1 - t;
          // Quadratic Bézier weights; at s = 4 they are 0.25, 0.5 and 0.25, and at s = 8 the point
          // is exactly the curve's end, so the next segment joins without a gap.
          const float nx = u * u * x + 2 * u * t * cx + t * t * tx;
          const float ny = u * u * y + 2 * u * t * cy + t * t * ty;
          AddLine(lines, lx, ly, nx, ny);
          lx = nx;
          ly = ny;
        }
        break;
      }
      case STBTT_vcubic: {
        const float c0x = px(p.cx), c0y = py(p.cy), c1x = px(p.cx1), c1y = py(p.cy1);
        float lx = x, ly = y;
        constexpr int kSteps = 12;
        for (int s = 1; s <= kSteps; ++s) {
          const float t = static_cast<float>(s) / kSteps, u = 1 - t;
          const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          const float nx = a * x + b * c0x + c * c1x + d * tx;
          const float ny = a * y + b * c0y + c * c1y + d * ty;
          AddLine(lines, lx, ly, nx, ny);
          lx = nx;
          ly = ny;
        }
        break;
      }
      default:
        break;
    }
    x = tx;
    y = ty;
  }
  if (x != startX || y != startY) AddLine(lines, x, y, startX, startY);

  // Beyond this the field is clamped anyway.
  const float reach = 256.0f / perTexel + 1;
  for (int row = 0; row < box.h; ++row) {
    const float sy = static_cast<float>(box.y + row) + 0.5f;
    for (int col = 0; col < box.w; ++col) {
      const float sx = static_cast<float>(box.x + col) + 0.5f;
      float best = reach * reach;
      int winding = 0;
      for (const Segment& s : lines) {
        // Inside by the non-zero rule: crossings of a ray to the right.
        if ((s.ay <= sy) != (s.by <= sy)) {
          const float at = s.ax + (sy - s.ay) / (s.by - s.ay) * (s.bx - s.ax);
          if (at > sx) winding += s.by > s.ay ? 1 : -1;
        }
        // This skip must follow the crossing test: a segment too far away to matter for distance
        // can still change the winding.
        if (sx < s.minX - reach || sx > s.maxX + reach || sy < s.minY - reach ||
            sy > s.maxY + reach)
          continue;
        const float dx = s.bx - s.ax, dy = s.by - s.ay;
        float t = ((sx - s.ax) * dx + (sy - s.ay) * dy) / (dx * dx + dy * dy);
        // Past either end of the segment, the nearest point is that end.
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = s.ax + t * dx - sx, ey = s.ay + t * dy - sy;
        best = std::min(best, ex * ex + ey * ey);
      }
      float distance = std::sqrt(best);
      if (winding == 0) distance = -distance;
      // With onEdge 128 and perTexel 16, two texels inside gives 160, and ten outside gives -32,
      // stored as 0.
      const float value = static_cast<float>(onEdge) + distance * perTexel;
      out[static_cast<size_t>(row) * box.w + col] =
          static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
    }
  }
}

}  // namespace backends::gl
