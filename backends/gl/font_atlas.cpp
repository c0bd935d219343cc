/*
 * Gathers glyphs from several font sources into one single-channel texture and answers, for a
 * source and codepoint, the advance, quad and texture coordinates to draw. Baked sources arrive as
 * finished full-width images; other fonts are parsed and each glyph is rendered into the same
 * texture when first asked for. Both take space from one shelf cursor that moves down the texture.
 * Get resolves fallbacks between sources and caches the outcome, on top of a second cache holding
 * what each source itself has. Sources tied to a language other than the current one are noted by
 * path and read once that language is set or one of their glyphs is looked up.
 */
#include "backends/gl/font_atlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "backends/gl/font_file.h"
#include "backends/gl/textures.h"

// The web build ships only baked atlases and has no font files to fall back
// on, so it leaves the font parser out.
#ifndef TURNROLL_BAKED_FONTS_ONLY
#include "backends/gl/glyph_field.h"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#endif

namespace backends::gl {

FontAtlas::FontAtlas() {
  glyphs_.reserve(512);
  rendered_.reserve(512);
}

// Only Load's parser branch allocates info; for baked sources it is null and the delete does
// nothing. The texture is not released here, so DestroyTexture has to be called while the GL
// context is still current.
FontAtlas::~FontAtlas() {
#ifndef TURNROLL_BAKED_FONTS_ONLY
  for (Font& f : fonts_) delete f.info;
#endif
}

// Returns false with the reason in error. A source for another language is only checked for
// existence now; damage inside such a file shows up later, through TakeLateErrors.
bool FontAtlas::AddFont(const std::string& name, const std::string& path, int face,
                        const std::string& language, std::string& error) {
  if (!language.empty() && language != language_) {
    // Another language's own: read when that language comes.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      error = "cannot open the font file " + path;
      return false;
    }
    Font font;
    font.name = name;
    font.language = language;
    font.path = path;
    font.face = face;
    fonts_.push_back(std::move(font));
    return true;
  }
  std::vector<unsigned char> data;
  if (!ReadFontFile(path, data, error)) return false;
  return Load(fonts_.emplace_back(), false, name, path, face, language, error, std::move(data));
}

// Fills font from the file's bytes. With late false, font must be the last element of fonts_,
// because failure pops it; with late true it keeps its place, so the indices callers hold still
// name the same sources. The path must not be a reference to font.path, which is cleared before
// path is used.
bool FontAtlas::Load(Font& font, bool late, const std::string& name, const std::string& path,
                     int face, const std::string& language, std::string& error,
                     std::vector<unsigned char> data) {
  font.name = name;
  font.language = language;
  font.path.clear();
  font.data = std::move(data);
  // A source that cannot be read is taken out again (it is the last one).
  const auto drop = [&] {
    if (!late) {
      fonts_.pop_back();
    } else {
      font.data.clear();  // a language's own, read late: it stays, without glyphs
      font.baked.clear();
      font.pixels.clear();
    }
    return false;
  };
  if (path.size() > 6 && path.compare(path.size() - 6, 6, ".atlas") == 0) {
    if (!AddBaked(font, path, error)) return drop();
    ++loaded_;
    Place(font);
    if (texture_) Upload(font);
    // Only the fallback results are dropped. The per-source results in rendered_ stay valid, since
    // a new source changes nothing in the others.
    glyphs_.clear();  // a glyph found nowhere before may be here
    return true;
  }
#ifdef TURNROLL_BAKED_FONTS_ONLY
  (void)face;
  error = "this build draws only baked glyph atlases, not " + path;
  return drop();
#else
  // The parser believes every offset a file names: it only sees files
  // that name nothing outside themselves.
  const std::string problem = FontFileProblem(font.data, face);
  if (!problem.empty()) {
    error = "not a usable font, " + problem + ": " + path;
    return drop();
  }
  // stb keeps a pointer into font.data instead of copying it, so these bytes must stay in place
  // for as long as info is used.
  font.info = new stbtt_fontinfo;
  const int offset = stbtt_GetFontOffsetForIndex(font.data.data(), face);
  if (offset < 0 || !stbtt_InitFont(font.info, font.data.data(), offset)) {
    delete font.info;
    font.info = nullptr;
    error = "not a usable TrueType or OpenType font: " + path;
    return drop();
  }
  font.scale = stbtt_ScaleForPixelHeight(font.info, kPixelHeight);
  // The first source loaded sets the line metrics for all text. stb's descent is negative, hence
  // the subtraction: ascent 800, descent -200 and gap 100 give a scale of kPixelHeight / 1000, so
  // ascent_ becomes 0.8 and lineHeight_ 1.1.
  if (loaded_++ == 0) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font.info, &ascent, &descent, &gap);
    const float em = font.scale / kPixelHeight;
    ascent_ = static_cast<float>(ascent) * em;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * em;
  }
  glyphs_.clear();
  return true;
#endif
}

// Layout: 8 bytes of magic, 16 of header, 32 per glyph, then a PNG up to the end; with 100 glyphs
// the PNG starts at byte 3224. Numbers are copied in the machine's own byte order.
bool FontAtlas::AddBaked(Font& font, const std::string& path, std::string& error) {
  const std::vector<unsigned char>& d = font.data;
  size_t at = 0;
  // Refuses to read past the end, so a truncated file ends in a false return; memcpy is used
  // because the values need not be aligned.
  auto read = [&](auto& value) {
    if (at + sizeof value > d.size()) return false;
    std::memcpy(&value, d.data() + at, sizeof value);
    at += sizeof value;
    return true;
  };
  // Set in advance so that each early return below carries it; cleared again on success.
  error = "not a baked glyph atlas, or a damaged one: " + path;
  if (d.size() < 8 || std::memcmp(d.data(), "TRSDF01\n", 8) != 0) return false;
  at = 8;
  uint32_t flags = 0, count = 0;
  float ascent = 0, lineHeight = 0;
  if (!read(flags) || !read(ascent) || !read(lineHeight) || !read(count)) return false;
  // The cap comes before the reserve, so a damaged count cannot ask for a huge allocation.
  if (count > 65536 || lineHeight <= 0) return false;
  font.icons = (flags & 1) != 0;
  font.baked.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t cp = 0;
    float f[5] = {};
    uint16_t box[4] = {};
    if (!read(cp)) return false;
    for (float& v : f) {
      if (!read(v)) return false;
    }
    for (uint16_t& v : box) {
      if (!read(v)) return false;
    }
    Glyph g;
    g.advance = f[0];
    g.x0 = f[1];
    g.y0 = f[2];
    g.x1 = f[3];
    g.y1 = f[4];
    // The box is x, y, width, height in texels; one without area is a glyph that only advances.
    g.visible = box[2] > 0 && box[3] > 0;
    // Texel places for now; Upload turns them into texture coordinates.
    g.u0 = box[0];
    g.v0 = box[1];
    g.u1 = static_cast<float>(box[0] + box[2]);
    g.v1 = static_cast<float>(box[1] + box[3]);
    font.baked.emplace_back(cp, g);
  }
  int w = 0, h = 0;
  // The image must be exactly as wide as the texture, because Place and Upload move whole rows and
  // shift glyphs only vertically.
  if (!DecodeGreyPng(d.data() + at, d.size() - at, font.pixels, w, h) || w != kSize || h > kSize)
    return false;
  font.rows = h;
  for (const auto& [cp, g] : font.baked) {
    if (g.visible && (g.u1 > static_cast<float>(w) || g.v1 > static_cast<float>(h))) return false;
  }
  // FromSource finds codepoints by binary search, which needs this order.
  std::sort(font.baked.begin(), font.baked.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  if (loaded_ == 0 && !font.icons) {
    ascent_ = ascent;
    lineHeight_ = lineHeight;
  }
  font.data.clear();
  font.data.shrink_to_fit();
  error.clear();
  return true;
}

// Claims full-width rows for a baked image and returns the first, or -1 with the cursor untouched
// when they do not fit. A shelf already begun is closed first: with shelfX_ 40, shelfY_ 100 and
// shelfHeight_ 30, 200 rows start at 131 and the next shelf at 332, leaving row 331 empty.
int FontAtlas::Reserve(int rows) {
  const int top = shelfX_ > 0 ? shelfY_ + shelfHeight_ + 1 : shelfY_;
  if (top + rows > kSize) return -1;
  shelfX_ = 0;
  shelfY_ = top + rows + 1;
  shelfHeight_ = 0;
  return top;
}

// Turns texel places into texture coordinates, so it must run exactly once per source: a box at
// row 10 of an image placed at 131 gets v0 = 141 / kSize.
void FontAtlas::Place(Font& font) {
  font.top = Reserve(font.rows);
  if (font.top < 0) {
    full_ = true;  // its glyphs are drawn as nothing
    for (auto& [cp, g] : font.baked) g.visible = false;
    font.pixels.clear();
    font.pixels.shrink_to_fit();
    return;
  }
  const float inv = 1.0f / kSize;
  const float top = static_cast<float>(font.top);
  for (auto& [cp, g] : font.baked) {
    g.u0 *= inv;
    g.u1 *= inv;
    g.v0 = (g.v0 + top) * inv;
    g.v1 = (g.v1 + top) * inv;
  }
}

void FontAtlas::Upload(Font& font) {
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With the empty row below it: the texture's storage is not cleared.
  if (font.top + font.rows < kSize) font.pixels.resize(font.pixels.size() + kSize, 0);
  // The height is taken from the buffer, so it counts the added row: 200 image rows upload as 201.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, font.top, kSize,
                  static_cast<GLsizei>(font.pixels.size() / kSize), GL_RED, GL_UNSIGNED_BYTE,
                  font.pixels.data());
  font.pixels.clear();
  font.pixels.shrink_to_fit();
}

// The first source added under a name wins. For an unknown name it gives -1, which Get treats as
// source 0.
int FontAtlas::Find(std::string_view name) const {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void FontAtlas::CreateTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Left uncleared (4 MB a software rasteriser would copy at start): each
  // baked image is uploaded with an empty row below it, and the rows of
  // glyphs rendered at run time are cleared when the first one comes.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  cleared_ = false;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sources loaded before the texture existed have kept their pixels for this moment.
  for (Font& f : fonts_) {
    if (!f.pixels.empty()) Upload(f);  // baked, read and placed
  }
}

// Creates the texture on first use, so a GL context must be current.
GLuint FontAtlas::texture() {
  if (!texture_) CreateTexture();
  return texture_;
}

void FontAtlas::DestroyTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

void FontAtlas::SetLanguage(std::string_view language) {
  if (language == language_) return;
  language_ = language;
  glyphs_.clear();  // the fallbacks change
  for (Font& font : fonts_) {
    if (font.language == language_) ReadLate(font);
  }
}

// Does nothing for a source already read or already tried, since an empty path marks both. The
// path is copied because Load clears the member while still using its argument.
void FontAtlas::ReadLate(Font& font) {
  if (font.path.empty()) return;
  const std::string path = font.path;
  std::vector<unsigned char> data;
  std::string why;
  if (!ReadFontFile(path, data, why) ||
      !Load(font, true, font.name, path, font.face, font.language, why, std::move(data))) {
    font.path.clear();  // tried once
    if (!lateErrors_.empty()) lateErrors_ += "; ";
    lateErrors_ += why;
  }
}

std::string FontAtlas::TakeLateErrors() {
  std::string errors;
  errors.swap(lateErrors_);
  return errors;
}

// At least one source must have been added. The reference lasts only until glyphs_ is next
// cleared, which SetLanguage, a newly loaded source or a late read inside another Get can do. A
// codepoint found nowhere is cached too, as a default Glyph, so the search is not repeated.
const Glyph& FontAtlas::Get(int font, uint32_t codepoint) {
  if (font < 0 || font >= static_cast<int>(fonts_.size())) font = 0;
  const uint64_t key = Key(font, codepoint);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  // The text's own font first, then the language's own of the same name
  // (the face's own Cyrillic), then the language's other own, then the others.
  Glyph found;
  const Sourced& own = FromSource(font, codepoint);
  bool has = own.has;
  if (has) found = own.glyph;
  const std::string& name = fonts_[static_cast<size_t>(font)].name;
  // A source of some other language is never a fallback; it serves only text that names it
  // directly.
  for (int pass = 0; pass < 3 && !has; ++pass) {
    for (int other = 0; other < static_cast<int>(fonts_.size()) && !has; ++other) {
      const Font& source = fonts_[static_cast<size_t>(other)];
      const bool spoken = !source.language.empty() && source.language == language_;
      const bool wanted = pass == 0   ? spoken && source.name == name
                          : pass == 1 ? spoken
                                      : source.language.empty();
      if (other == font || !wanted) continue;
      const Sourced& s = FromSource(other, codepoint);
      if (s.has) {
        found = s.glyph;
        has = true;
      }
    }
  }
  return glyphs_.emplace(key, found).first->second;
}

// What this one source has, without fallbacks. Misses are stored as well, with has false.
const FontAtlas::Sourced& FontAtlas::FromSource(int font, uint32_t codepoint) {
  const uint64_t key = Key(font, codepoint);
  auto it = rendered_.find(key);
  if (it != rendered_.end()) return it->second;
  Sourced s;
  Font& f = fonts_[static_cast<size_t>(font)];
  ReadLate(f);  // a text may name a language's own in any language
  if (!f.info) {
    const auto hit = std::lower_bound(f.baked.begin(), f.baked.end(), codepoint,
                                      [](const auto& e, uint32_t c) { return e.first < c; });
    if (hit != f.baked.end() && hit->first == codepoint) {
      s.has = true;
      s.glyph = hit->second;
      if (f.icons) {
        // The icon's em square becomes the line box of the text fonts.
        Glyph& g = s.glyph;
        // With ascent_ 0.9 and lineHeight_ 1.2, drop is -0.3, so an icon spanning 0 to 1 ends up
        // spanning -0.3 to 0.9.
        const float drop = ascent_ - lineHeight_;
        g.x0 *= lineHeight_;
        g.x1 *= lineHeight_;
        g.advance *= lineHeight_;
        g.y0 = g.y0 * lineHeight_ + drop;
        g.y1 = g.y1 * lineHeight_ + drop;
      }
    }
    return rendered_.emplace(key, s).first->second;
  }
#ifndef TURNROLL_BAKED_FONTS_ONLY
  // stb answers 0 for a codepoint the font lacks, so 0 counts as absent and Get goes on to another
  // source.
  const int index = stbtt_FindGlyphIndex(f.info, static_cast<int>(codepoint));
  // A character map may name glyphs the font does not have.
  if (index > 0 && index < f.info->numGlyphs) {
    s.has = true;
    s.glyph = Render(f, index);
  }
#endif
  return rendered_.emplace(key, s).first->second;
}

#ifndef TURNROLL_BAKED_FONTS_ONLY
// Renders one glyph's distance field at the shelf cursor and uploads it. Its metrics are divided
// by kPixelHeight, so they scale with whatever size the text is drawn at.
Glyph FontAtlas::Render(Font& font, int index) {
  Glyph g;
  const float em = font.scale / kPixelHeight;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(font.info, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * em;
  const FieldBox box = GlyphFieldBox(*font.info, index, font.scale, kPadding);
  if (box.w <= 0) return g;  // a space: advance only
  const int w = box.w, h = box.h, xoff = box.x, yoff = box.y;
  // No room left on this shelf: the next one starts below its tallest glyph, with one row between
  // them.
  if (shelfX_ + w > kSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > kSize || texture() == 0) {
    full_ = true;  // drawn as nothing rather than over other glyphs
    return g;
  }
  if (!cleared_) {
    // Glyphs rendered from here on sit on rows no baked image has cleared.
    const std::vector<unsigned char> zero(static_cast<size_t>(kSize) * (kSize - shelfY_), 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, shelfY_, kSize, kSize - shelfY_, GL_RED, GL_UNSIGNED_BYTE,
                    zero.data());
    cleared_ = true;
  }
  stbtt_vertex* outline = nullptr;
  const int count = stbtt_GetGlyphShape(font.info, index, &outline);
  field_.resize(static_cast<size_t>(w) * h);
  GlyphField(outline, count, font.scale, box, kOnEdge, kDistanceScale, field_.data());
  stbtt_FreeShape(font.info, outline);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The field's rows are w bytes without padding; under GL's default alignment of 4, a width of 30
  // would be read as rows of 32.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE,
                  field_.data());
  const float inv = 1.0f / kSize;
  g.u0 = static_cast<float>(shelfX_) * inv;
  g.v0 = static_cast<float>(shelfY_) * inv;
  g.u1 = static_cast<float>(shelfX_ + w) * inv;
  g.v1 = static_cast<float>(shelfY_ + h) * inv;
  // stb's y grows downwards from the baseline; ours grows up.
  g.x0 = static_cast<float>(xoff) / kPixelHeight;
  g.x1 = static_cast<float>(xoff + w) / kPixelHeight;
  // A box with yoff -30 and height 40 reaches from 10 below the baseline to 30 above it, before
  // the division.
  g.y0 = -static_cast<float>(yoff + h) / kPixelHeight;
  g.y1 = -static_cast<float>(yoff) / kPixelHeight;
  g.visible = true;
  // One texel stays free between neighbours, so linear filtering does not blend one glyph into the
  // next.
  shelfX_ += w + 1;
  if (h > shelfHeight_) shelfHeight_ = h;
  return g;
}
#endif

// Decodes the UTF-8 sequence at i, which must be below s.size(), and moves i past it. The bytes C3
// A9 give (0x03 << 6) | 0x29 = 0xE9 and advance i by 2. Malformed input yields U+FFFD, and i still
// moves by at least one byte, so a loop over the text ends.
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
    // Stops at the offending byte, which is then decoded on its own: E2 41 42 gives U+FFFD, then
    // A, then B.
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
