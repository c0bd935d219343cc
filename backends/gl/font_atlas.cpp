#include "backends/gl/font_atlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace backends::gl {

FontAtlas::FontAtlas() {
  glyphs_.reserve(512);
  rendered_.reserve(512);
}

FontAtlas::~FontAtlas() {
  for (Font& f : fonts_) delete f.info;
}

bool FontAtlas::AddFont(const std::string& name, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the font file " + path;
    return false;
  }
  Font font;
  font.name = name;
  font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  font.info = new stbtt_fontinfo;
  const int offset = stbtt_GetFontOffsetForIndex(font.data.data(), 0);
  if (font.data.empty() || offset < 0 || !stbtt_InitFont(font.info, font.data.data(), offset)) {
    delete font.info;
    error = "not a usable TrueType font: " + path;
    return false;
  }
  font.scale = stbtt_ScaleForPixelHeight(font.info, kPixelHeight);
  if (fonts_.empty()) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font.info, &ascent, &descent, &gap);
    const float em = font.scale / kPixelHeight;
    ascent_ = static_cast<float>(ascent) * em;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * em;
  }
  fonts_.push_back(std::move(font));
  return true;
}

int FontAtlas::Find(std::string_view name) const {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void FontAtlas::CreateTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<unsigned char> zero(static_cast<size_t>(kSize) * kSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void FontAtlas::DestroyTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

const Glyph& FontAtlas::Get(int font, uint32_t codepoint) {
  if (font < 0 || font >= static_cast<int>(fonts_.size())) font = 0;
  const uint64_t key = Key(font, codepoint);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  // The text's own font first, then the others in the order they were added.
  Glyph found;
  const Sourced& own = FromSource(font, codepoint);
  if (own.has) {
    found = own.glyph;
  } else {
    for (int other = 0; other < static_cast<int>(fonts_.size()); ++other) {
      if (other == font) continue;
      const Sourced& s = FromSource(other, codepoint);
      if (s.has) {
        found = s.glyph;
        break;
      }
    }
  }
  return glyphs_.emplace(key, found).first->second;
}

const FontAtlas::Sourced& FontAtlas::FromSource(int font, uint32_t codepoint) {
  const uint64_t key = Key(font, codepoint);
  auto it = rendered_.find(key);
  if (it != rendered_.end()) return it->second;
  Sourced s;
  Font& f = fonts_[static_cast<size_t>(font)];
  const int index = stbtt_FindGlyphIndex(f.info, static_cast<int>(codepoint));
  if (index != 0) {
    s.has = true;
    s.glyph = Render(f, index);
  }
  return rendered_.emplace(key, s).first->second;
}

Glyph FontAtlas::Render(Font& font, int index) {
  Glyph g;
  const float em = font.scale / kPixelHeight;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(font.info, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * em;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(font.info, font.scale, index, kPadding, kOnEdge,
                                         kDistanceScale, &w, &h, &xoff, &yoff);
  if (!sdf) return g;  // a space: advance only
  if (shelfX_ + w > kSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > kSize || texture_ == 0) {
    full_ = true;  // drawn as nothing rather than over other glyphs
    stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE, sdf);
  stbtt_FreeSDF(sdf, nullptr);
  const float inv = 1.0f / kSize;
  g.u0 = static_cast<float>(shelfX_) * inv;
  g.v0 = static_cast<float>(shelfY_) * inv;
  g.u1 = static_cast<float>(shelfX_ + w) * inv;
  g.v1 = static_cast<float>(shelfY_ + h) * inv;
  // stb's y grows downwards from the baseline; ours grows up.
  g.x0 = static_cast<float>(xoff) / kPixelHeight;
  g.x1 = static_cast<float>(xoff + w) / kPixelHeight;
  g.y0 = -static_cast<float>(yoff + h) / kPixelHeight;
  g.y1 = -static_cast<float>(yoff) / kPixelHeight;
  g.visible = true;
  shelfX_ += w + 1;
  if (h > shelfHeight_) shelfHeight_ = h;
  return g;
}

float FontAtlas::Measure(int font, std::string_view line) {
  float width = 0;
  for (size_t i = 0; i < line.size();) width += Get(font, NextCodepoint(line, i)).advance;
  return width;
}

uint32_t FontAtlas::NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<size_t>(extra) >= s.size()) {  // cut off mid-sequence
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace backends::gl
