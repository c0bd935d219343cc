// Where a text's lines break and how much it shrinks to fit its box. Kept
// in fixed storage: a frame lays every text out again and allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "backends/gl/font_atlas.h"

namespace backends::gl {

struct TextBox {
  float lineHeight = 1;  // local units a line, before shrinking
  float maxWidth = 0;    // local units; 0 is unbounded
  float maxHeight = 0;   // local units; 0 is unbounded
  bool wrap = false;     // break lines wider than maxWidth
};

class TextLayout {
 public:
  static constexpr int kMaxLines = 48;  // more are not drawn
  struct Line {
    uint32_t begin = 0, end = 0;  // bytes of the text
    float width = 0;              // em units
  };

  // Breaks `text` at its newlines and, when the box wraps, where a line
  // would be wider than the box: at spaces, and between two Chinese or
  // Japanese characters (not before closing punctuation). Then shrinks the
  // whole text until it fits the box; `scale` is the line height's factor.
  void Lay(FontAtlas& atlas, int font, std::string_view text, const TextBox& box);

  int lines() const { return count_; }
  const Line& line(int i) const { return lines_[i]; }
  float scale() const { return scale_; }
  float widest() const { return widest_; }  // em units

  static bool IsCjk(uint32_t c);

 private:
  // One pass at a wrap width in em units (0: no wrapping).
  void Break(FontAtlas& atlas, int font, std::string_view text, float wrapEm);
  void Push(uint32_t begin, uint32_t end, float width);

  Line lines_[kMaxLines];
  int count_ = 0;
  float scale_ = 1, widest_ = 0;
};

}  // namespace backends::gl
