// Bakes one face of a font into a distance-field atlas file at build time,
// so the game ships glyph images, not fonts, and parses no font at run time.
//
//   bake_font_atlas OUT FONT FACE [--icons] [--ranges A-B,C...] [--text FILE]...
//                   [--em-of FONT]
//
// A text face fills its own ascent to descent, unless --em-of names the
// font (face 0) beside which it is read: its em is then drawn as large as
// that font's. A CJK face's line metrics are much taller than a Latin
// face's, and filled alike its characters stood no taller than capitals.
//
// Only the characters named are baked: the ranges (hex), every character of
// the --text files (UTF-8; --cjk-text keeps only Chinese and Japanese ones,
// --cyrillic-text only Cyrillic ones, --latin-text only the others), or with
// --icons exactly the UI's icons.
// A character the face lacks is left out; the game takes it from another.
// The file's layout is backends/gl/font_atlas.h's kBakedMagic.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "backends/gl/glyph_field.h"
#include "engine/ui/icons.h"

// The packer before stb_truetype's code, which else declares a stand-in.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#include <zopfli/zopfli.h>

// Zopfli's deflate packs the fields a quarter smaller than stb's own and a
// few per cent smaller than zlib's best; the atlases are baked once and
// fetched by every visitor of the web game.
namespace {
unsigned char* Deflate(unsigned char* data, int size, int* outSize, int) {
  ZopfliOptions options;
  ZopfliInitOptions(&options);
  unsigned char* out = nullptr;
  size_t outBytes = 0;
  ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, data, static_cast<size_t>(size), &out, &outBytes);
  *outSize = static_cast<int>(outBytes);
  return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS Deflate
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The same size and spread as the renderer's own glyphs, so baked and
// rasterised text get the same outline. Icons are baked larger: they are
// drawn larger.
constexpr float kTextPixels = 36, kIconPixels = 58;
constexpr float kPaddingPerPixel = 5.0f / 36.0f;
constexpr int kOnEdge = 128;
// Far outside the outline the field is drawn as nothing: kept at 0 there,
// the image packs smaller.
constexpr unsigned char kFloor = 32;
constexpr int kWidth = 2048;

bool IsCjk(uint32_t c) { return c >= 0x2E80; }
bool IsCyrillic(uint32_t c) { return c >= 0x400 && c < 0x530; }

uint32_t Next(const std::string& s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
  uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
  ++i;
  for (; extra > 0 && i < s.size(); --extra, ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

struct Baked {
  uint32_t codepoint;
  float advance, x0, y0, x1, y1;
  int w = 0, h = 0;
  std::vector<unsigned char> sdf;
  int x = 0, y = 0;
};

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AppendPng(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

int Usage() {
  std::fprintf(stderr,
               "usage: bake_font_atlas OUT FONT FACE [--icons] [--ranges A-B,...] "
               "[--text|--cjk-text|--cyrillic-text|--latin-text FILE]... [--em-of FONT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string out = argv[1], fontPath = argv[2];
  const int face = std::atoi(argv[3]);
  bool icons = false;
  std::string emOf;  // the font whose em this face's matches, or none
  std::set<uint32_t> wanted;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--icons") {
      icons = true;
      for (engine::ui::Icon icon : engine::ui::kAllIcons)
        wanted.insert(static_cast<uint32_t>(icon));
    } else if (arg == "--em-of" && i + 1 < argc) {
      emOf = argv[++i];
    } else if (arg == "--ranges" && i + 1 < argc) {
      const std::string list = argv[++i];
      for (size_t at = 0; at < list.size();) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(at, end - at);
        const size_t dash = item.find('-');
        const uint32_t a = std::stoul(item.substr(0, dash), nullptr, 16);
        const uint32_t b =
            dash == std::string::npos ? a : std::stoul(item.substr(dash + 1), nullptr, 16);
        for (uint32_t c = a; c <= b; ++c) wanted.insert(c);
        at = end + 1;
      }
    } else if ((arg == "--text" || arg == "--cjk-text" || arg == "--cyrillic-text" ||
                arg == "--latin-text") &&
               i + 1 < argc) {
      std::string text;
      if (!ReadFile(argv[++i], text)) {
        std::fprintf(stderr, "bake_font_atlas: cannot read %s\n", argv[i]);
        return 1;
      }
      for (size_t k = 0; k < text.size();) {
        const uint32_t c = Next(text, k);
        const bool keep = arg == "--cjk-text"        ? IsCjk(c)
                          : arg == "--cyrillic-text" ? IsCyrillic(c)
                          : arg == "--latin-text"    ? !IsCjk(c) && !IsCyrillic(c)
                                                     : true;
        if (c < 0x20 || !keep) continue;
        wanted.insert(c);
      }
    } else {
      return Usage();
    }
  }

  std::string data;
  if (!ReadFile(fontPath, data)) {
    std::fprintf(stderr, "bake_font_atlas: cannot read the font %s\n", fontPath.c_str());
    return 1;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(bytes, face);
  if (offset < 0 || !stbtt_InitFont(&info, bytes, offset)) {
    std::fprintf(stderr, "bake_font_atlas: %s has no usable face %d\n", fontPath.c_str(), face);
    return 1;
  }
  const float pixels = icons ? kIconPixels : kTextPixels;
  const int padding = static_cast<int>(pixels * kPaddingPerPixel + 0.5f);
  const float distanceScale = 128.0f / static_cast<float>(padding);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Icons fill their em square; text scales by its ascent to descent, or
  // by the em of the font it is read beside.
  float scale = icons ? stbtt_ScaleForMappingEmToPixels(&info, pixels)
                      : stbtt_ScaleForPixelHeight(&info, pixels);
  if (!icons && !emOf.empty()) {
    std::string other;
    stbtt_fontinfo otherInfo;
    if (!ReadFile(emOf, other) ||
        !stbtt_InitFont(&otherInfo, reinterpret_cast<const unsigned char*>(other.data()),
                        stbtt_GetFontOffsetForIndex(
                            reinterpret_cast<const unsigned char*>(other.data()), 0))) {
      std::fprintf(stderr, "bake_font_atlas: cannot read the font %s (--em-of)\n", emOf.c_str());
      return 1;
    }
    const float otherEm = stbtt_ScaleForPixelHeight(&otherInfo, pixels) /
                          stbtt_ScaleForMappingEmToPixels(&otherInfo, 1);
    scale = stbtt_ScaleForMappingEmToPixels(&info, otherEm);
  }
  const float em = scale / pixels;

  std::vector<Baked> glyphs;
  for (uint32_t c : wanted) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    if (index == 0) continue;
    Baked g{c};
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * em;
    const backends::gl::FieldBox box = backends::gl::GlyphFieldBox(info, index, scale, padding);
    if (box.w > 0) {
      stbtt_vertex* outline = nullptr;
      const int count = stbtt_GetGlyphShape(&info, index, &outline);
      g.sdf.resize(static_cast<size_t>(box.w) * box.h);
      backends::gl::GlyphField(outline, count, scale, box, kOnEdge, distanceScale, g.sdf.data());
      stbtt_FreeShape(&info, outline);
      g.w = box.w;
      g.h = box.h;
    }
    g.x0 = static_cast<float>(box.x) / pixels;
    g.x1 = static_cast<float>(box.x + g.w) / pixels;
    g.y0 = -static_cast<float>(box.y + g.h) / pixels;
    g.y1 = -static_cast<float>(box.y) / pixels;
    glyphs.push_back(g);
  }
  if (glyphs.empty()) {
    std::fprintf(stderr, "bake_font_atlas: %s has none of the characters asked for\n",
                 fontPath.c_str());
    return 1;
  }

  // Pack by height into as few rows as the glyphs need.
  std::vector<stbrp_rect> rects;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (!glyphs[i].sdf.empty())
      rects.push_back({static_cast<int>(i), glyphs[i].w + 1, glyphs[i].h + 1});
  }
  int height = 0;
  if (!rects.empty()) {
    std::vector<stbrp_node> nodes(kWidth);
    stbrp_context pack;
    stbrp_init_target(&pack, kWidth, kWidth, nodes.data(), kWidth);
    if (!stbrp_pack_rects(&pack, rects.data(), static_cast<int>(rects.size()))) {
      std::fprintf(stderr, "bake_font_atlas: the glyphs of %s do not fit one atlas\n",
                   fontPath.c_str());
      return 1;
    }
    for (const stbrp_rect& r : rects) {
      glyphs[r.id].x = r.x;
      glyphs[r.id].y = r.y;
      height = std::max(height, r.y + r.h);
    }
  }
  height = std::max(height, 1);
  std::vector<unsigned char> image(static_cast<size_t>(kWidth) * height, 0);
  for (const Baked& g : glyphs) {
    for (int row = 0; row < g.h; ++row)
      std::memcpy(&image[static_cast<size_t>(g.y + row) * kWidth + g.x], &g.sdf[row * g.w],
                  static_cast<size_t>(g.w));
  }
  // Far outside: nothing. Elsewhere every other level, which no one sees (a
  // step is a 13th of a baked pixel) and which packs the image a fifth smaller.
  for (unsigned char& v : image) v = v < kFloor ? 0 : std::min(254, (v + 1) & ~1);

  std::string file("TRSDF01\n", 8);
  Put<uint32_t>(file, icons ? 1 : 0);
  Put<float>(file, static_cast<float>(ascent) * em);
  Put<float>(file, static_cast<float>(ascent - descent + gap) * em);
  Put<uint32_t>(file, static_cast<uint32_t>(glyphs.size()));
  for (const Baked& g : glyphs) {
    Put<uint32_t>(file, g.codepoint);
    for (float v : {g.advance, g.x0, g.y0, g.x1, g.y1}) Put<float>(file, v);
    for (int v : {g.x, g.y, g.w, g.h}) Put<uint16_t>(file, static_cast<uint16_t>(v));
  }
  stbi_write_force_png_filter = 2;  // "up": the rows of a field change slowly
  if (!stbi_write_png_to_func(AppendPng, &file, kWidth, height, 1, image.data(), kWidth)) {
    std::fprintf(stderr, "bake_font_atlas: cannot encode the atlas\n");
    return 1;
  }
  std::ofstream o(out, std::ios::binary);
  o.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!o) {
    std::fprintf(stderr, "bake_font_atlas: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("bake_font_atlas: %zu glyphs, %dx%d, %zu bytes in %s\n", glyphs.size(), kWidth,
              height, file.size(), out.c_str());
  return 0;
}
