/*
 * Splits a text into lines, kept as byte ranges with widths in em, and finds the scale at which
 * they fit a box. Lay calls Break with the wrap width that the current scale allows, measures the
 * outcome and tries again smaller. Break starts the line list afresh on each call and fills it
 * through Push, so the lines left at the end are those of the last pass.
 */
#include "backends/gl/text_layout.h"

#include <algorithm>

namespace backends::gl {

namespace {

// Punctuation that must not start a line in Chinese and Japanese.
bool ClosesLine(uint32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF1F:
    case 0x300D:
    case 0x300F:
    case 0xFF09:
    case 0x3011:
    case 0x30FC:
    case 0x2026:
    case 0x30FB:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TextLayout::IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

void TextLayout::Push(uint32_t begin, uint32_t end, float width) {
  // A line past the limit also leaves widest_ alone, so it counts for neither the width nor the
  // height that Lay fits.
  if (count_ == kMaxLines) return;
  lines_[count_++] = {begin, end, width};
  widest_ = std::max(widest_, width);
}

void TextLayout::Break(FontAtlas& atlas, int font, std::string_view text, float wrapEm) {
  count_ = 0;
  widest_ = 0;
  size_t i = 0;
  size_t lineStart = 0;
  float width = 0;
  size_t breakAt = std::string_view::npos, resumeAt = 0;
  float breakWidth = 0;
  uint32_t previous = 0;
  while (i < text.size()) {
    const size_t at = i;
    const uint32_t c = FontAtlas::NextCodepoint(text, i);
    if (c == '\n') {
      Push(static_cast<uint32_t>(lineStart), static_cast<uint32_t>(at), width);
      lineStart = i;
      width = 0;
      breakAt = std::string_view::npos;
      previous = 0;
      continue;
    }
    if (c == ' ') {
      breakAt = at;
      breakWidth = width;
      resumeAt = i;
    } else if (IsCjk(c) && IsCjk(previous) && !ClosesLine(c)) {
      breakAt = at;
      breakWidth = width;
      resumeAt = at;
    }
    const float advance = atlas.Get(font, c).advance;
    // With wrapEm 5 and one em a character, "aaa bbb" overflows at the second b: bytes 0 to 3 are
    // pushed with width 3 and reading resumes at byte 4. A word with no break before it runs over,
    // and Lay shrinks it instead.
    if (wrapEm > 0 && c != ' ' && width + advance > wrapEm && breakAt != std::string_view::npos &&
        breakAt > lineStart) {
      Push(static_cast<uint32_t>(lineStart), static_cast<uint32_t>(breakAt), breakWidth);
      i = resumeAt;
      while (i < text.size() && text[i] == ' ') ++i;
      lineStart = i;
      width = 0;
      breakAt = std::string_view::npos;
      previous = 0;
      continue;
    }
    width += advance;
    previous = c;
  }
  // The rest is pushed even when empty, so an empty text still has one line.
  Push(static_cast<uint32_t>(lineStart), static_cast<uint32_t>(text.size()), width);
}

void TextLayout::Lay(FontAtlas& atlas, int font, std::string_view text, const TextBox& box) {
  scale_ = 1;
  const float emPerLine = atlas.lineHeight();
  const float local = box.lineHeight / emPerLine;  // local units per em at scale 1
  const bool wraps = box.wrap && box.maxWidth > 0;
  for (int pass = 0;; ++pass) {
    // The wrap width in em grows as the scale falls: 10 em at scale 1 becomes about 11.1 at 0.9.
    Break(atlas, font, text, wraps ? box.maxWidth / (local * scale_) : 0);
    float fit = 1;
    const float width = widest_ * local * scale_;
    const float height = static_cast<float>(count_) * box.lineHeight * scale_;
    if (box.maxWidth > 0 && width > box.maxWidth) fit = std::min(fit, box.maxWidth / width);
    if (box.maxHeight > 0 && height > box.maxHeight) fit = std::min(fit, box.maxHeight / height);
    if (fit >= 0.999f) return;
    // A wrapped text takes fewer lines as it shrinks: shrink in steps and
    // break again; the last pass shrinks to whatever still overflows.
    if (!wraps || pass == 8) {
      scale_ *= fit;
      return;
    }
    scale_ *= std::max(fit, 0.9f);
  }
}

}  // namespace backends::gl
