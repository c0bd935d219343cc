// Text as signed distance fields in one single-channel atlas texture. A
// distance field stays sharp at any size and gives the outline for free (a
// second threshold in the shader). Each font is a glyph source of its own: a
// baked atlas (tools/font_atlas, the game's own fonts: no font is parsed at
// run time) or a font file whose glyphs are rendered the first time they
// are needed (a system font where the baked files are missing, and tests).
// A glyph that a text's font lacks comes from the first other font that has
// it, so a Latin text still shows a Chinese name and a Chinese one its digits.
//
// A baked file: the magic "TRSDF01\n"; u32 flags (1: icons, whose em square
// is one line); f32 ascent and line height in em units; u32 glyph count;
// per glyph u32 code point, f32 advance, x0, y0, x1, y1 (em units, y up
// from the baseline), u16 x, y, w, h in the image; then a grey PNG as wide
// as the atlas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/gl/gl.h"

struct stbtt_fontinfo;

namespace backends::gl {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in em units, y up from the baseline
  float advance = 0;                     // em units
  bool visible = false;                  // false for spaces and missing glyphs
};

class FontAtlas {
 public:
  static constexpr int kSize = 2048;         // atlas width and height in texels
  static constexpr float kPixelHeight = 36;  // em size glyphs are rendered at
  static constexpr int kPadding = 5;         // texels of distance around each glyph
  // Distance-field value at the glyph's edge, and texels per step of value.
  static constexpr int kOnEdge = 128;
  static constexpr float kDistanceScale = 128.0f / kPadding;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Adds a baked atlas (a path ending in ".atlas") or face `face` of a font
  // file as the source `name`; returns false (with a reason) when it cannot
  // be read or parsed. The first one added is the default. Sources may be
  // added after CreateTexture; the glyphs already drawn stay where they are.
  // A source with a `language` is that language's own (its CJK face, or its
  // Cyrillic of a face under that face's name): other fonts fall back on it
  // only while that language is current, and it is read only when that
  // language first becomes current.
  bool AddFont(const std::string& name, const std::string& path, int face,
               const std::string& language, std::string& error);
  // The current language (the localization's name): which language's own
  // source a glyph falls back on first. Reads that language's sources.
  void SetLanguage(std::string_view language);
  // Why sources read by SetLanguage could not be read ("" when all were),
  // once.
  std::string TakeLateErrors();
  bool empty() const { return fonts_.empty(); }
  // The source of that name, or -1.
  int Find(std::string_view name) const;
  // The texture, with what was read so far. Made when first asked for
  // (a text drawn, a glyph rendered): a frame that shows no text, the
  // game's first, does not wait for its 4 MB nor for the images to go in.
  void CreateTexture();
  void DestroyTexture();
  GLuint texture();

  // The glyph of `font` (an index from Find), or of the fallback: the
  // current language's own source of the same name, its other own ones,
  // then the others in the order they were added, never another language's
  // own.
  const Glyph& Get(int font, uint32_t codepoint);
  // Line height and ascent of the default font, in em units. Every font is
  // laid out with them, so switching a text's font keeps its size and place.
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }

  // Decodes one code point of UTF-8, advancing `i`; bad bytes give U+FFFD.
  static uint32_t NextCodepoint(std::string_view text, size_t& i);

 private:
  struct Font {
    std::string name;
    std::string language;  // empty: every language's
    std::string path;      // until a language's own is read
    int face = 0;
    std::vector<unsigned char> data;
    stbtt_fontinfo* info = nullptr;                 // null for a baked atlas
    float scale = 0;                                // pixels per font unit at kPixelHeight
    bool icons = false;                             // glyphs fill the line box
    std::vector<std::pair<uint32_t, Glyph>> baked;  // by code point
    std::vector<unsigned char> pixels;              // until they are in the texture
    int top = 0, rows = 0;                          // the baked image's place
  };
  // Reads a source into `font`, a place in fonts_; one that cannot be read
  // leaves fonts_ (it is the last) or, read `late`, stays without glyphs.
  bool Load(Font& font, bool late, const std::string& name, const std::string& path, int face,
            const std::string& language, std::string& error, std::vector<unsigned char> data);
  // Reads a language's own source the first time it is needed.
  void ReadLate(Font& font);
  bool AddBaked(Font& font, const std::string& path, std::string& error);
  // Rows for a baked image below everything placed so far; -1 when full.
  int Reserve(int rows);
  // A baked image's rows in the texture, its glyphs' texture coordinates.
  void Place(Font& font);
  // Its pixels into the texture, once it is there (and placed).
  void Upload(Font& font);
  static uint64_t Key(int font, uint32_t codepoint) {
    return (static_cast<uint64_t>(font) << 32) | codepoint;
  }
  struct Sourced {
    Glyph glyph;
    bool has = false;  // false: the font lacks this code point
  };
  // The glyph as one source draws it, rendered into the texture once.
  const Sourced& FromSource(int font, uint32_t codepoint);
  Glyph Render(Font& font, int index);

  std::vector<Font> fonts_;
  std::unordered_map<uint64_t, Glyph> glyphs_;      // by (text's font, code point)
  std::unordered_map<uint64_t, Sourced> rendered_;  // by (source, code point)
  std::vector<unsigned char> field_;                // one glyph's, reused
  std::string language_;                            // the current one
  GLuint texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  int loaded_ = 0;       // sources read so far
  bool cleared_ = true;  // rows below the baked images cleared (or no texture yet)
  std::string lateErrors_;
  float lineHeight_ = 1.2f, ascent_ = 0.9f;
};

}  // namespace backends::gl
