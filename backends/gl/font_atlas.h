// Text as signed distance fields: each glyph is rendered once, the first
// time it is needed, into one single-channel atlas texture. A distance field
// stays sharp at any size and gives the outline for free (a second threshold
// in the shader). Glyphs come from the first font in the chain that has them,
// so Chinese falls through to the CJK font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/gl/gl.h"

struct stbtt_fontinfo;

namespace backends::gl {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in em units, y up from the baseline
  float advance = 0;                      // em units
  bool visible = false;                   // false for spaces and missing glyphs
};

class FontAtlas {
 public:
  static constexpr int kSize = 1024;       // atlas width and height in texels
  static constexpr float kPixelHeight = 44;  // em size glyphs are rendered at
  static constexpr int kPadding = 6;       // texels of distance around each glyph
  // Distance-field value at the glyph's edge, and texels per step of value.
  static constexpr int kOnEdge = 128;
  static constexpr float kDistanceScale = 128.0f / kPadding;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Adds a font file to the chain; returns false (with a reason) when it
  // cannot be read or parsed.
  bool AddFont(const std::string& path, std::string& error);
  bool empty() const { return fonts_.empty(); }
  void CreateTexture();
  void DestroyTexture();
  GLuint texture() const { return texture_; }

  const Glyph& Get(uint32_t codepoint);
  // Line height and ascent of the primary font, in em units.
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }
  // Width of one line of text in em units.
  float Measure(std::string_view utf8Line);

  // Decodes one code point of UTF-8, advancing `i`; bad bytes give U+FFFD.
  static uint32_t NextCodepoint(std::string_view text, size_t& i);

 private:
  struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo* info = nullptr;
    float scale = 0;  // pixels per font unit at kPixelHeight
  };
  Glyph Render(uint32_t codepoint);

  std::vector<Font> fonts_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  GLuint texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  float lineHeight_ = 1.2f, ascent_ = 0.9f;
};

}  // namespace backends::gl
