/*
 * Turns image names into GL textures and remembers the result for each name, failures included.
 * Get tries the map, then the disk, then the fetcher, and stores white when no image was loaded;
 * Arrived removes that white entry so that the next Get reads the disk again. Create has to come
 * before Get, since it makes the white texture that Get falls back on. Creating and deleting
 * textures needs a current GL context.
 */
#include "backends/gl/textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace backends::gl {

namespace {

// With `minified`, its smaller levels are made here: a box filter over
// each 2×2 block, as the driver's own would, but without the driver's
// first mipmap generation, which on a software rasteriser compiles a blit
// and costs about a tenth of a second at start.
GLuint MakeTexture(int w, int h, const unsigned char* rgba, bool minified) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (minified) {
    // `level` holds the last level made and `next` the one being filled; they swap after each
    // upload. Sizes halve, rounding down but never below 1, until 1×1: 8×2 gives 4×1, 2×1, 1×1.
    // The chain has to reach 1×1, or the mipmapped filter set below would find the texture
    // incomplete.
    std::vector<unsigned char> level(rgba, rgba + static_cast<size_t>(w) * h * 4), next;
    for (int mip = 1; w > 1 || h > 1; ++mip) {
      const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
      next.resize(static_cast<size_t>(nw) * nh * 4);
      for (int y = 0; y < nh; ++y) {
        // The clamp matters once one side is down to 1: the single row or column is then read
        // twice.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
          const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
          for (int c = 0; c < 4; ++c) {
            const auto at = [&](int px, int py) {
              return static_cast<int>(level[(static_cast<size_t>(py) * w + px) * 4 + c]);
            };
            // Adding 2 before dividing by 4 rounds to nearest: 0, 0, 1, 1 gives 1, not 0.
            next[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<unsigned char>(
                (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
          }
        }
      }
      glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
      level.swap(next);
      w = nw;
      h = nh;
    }
  }
  // GL's default minifying filter expects mipmaps, so a texture without them needs GL_LINEAR to be
  // usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  minified ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A white disc fading out towards its rim.
GLuint MakeSoftCircle() {
  constexpr int kSize = 64;
  std::vector<unsigned char> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Opaque up to radius 0.55 and clear from 1 outwards, with the smoothstep below easing
      // between them: radius 0.775 gives a = 0.5 and an alpha of about 127.
      const float a = std::clamp((1 - r) / 0.45f, 0.0f, 1.0f);
      unsigned char* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      // Colour stays white even where alpha is 0, so filtering brings no dark fringe to the rim.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(a * a * (3 - 2 * a) * 255);
    }
  }
  return MakeTexture(kSize, kSize, px.data(), true);
}

}  // namespace

void Textures::Create(std::string assetDir, LogFn log) {
  assetDir_ = std::move(assetDir);
  log_ = std::move(log);
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, false);  // one texel: never minified
  softCircle_ = MakeSoftCircle();
  byName_["soft_circle"] = softCircle_;
}

void Textures::Destroy() {
  for (auto& [name, t] : byName_) {
    // Many names may map to white_, and soft_circle to softCircle_; both are skipped here and
    // deleted once below.
    if (t != white_ && t != softCircle_) glDeleteTextures(1, &t);
  }
  byName_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (softCircle_) glDeleteTextures(1, &softCircle_);
  white_ = softCircle_ = 0;
}

bool DecodeGreyPng(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels,
                   int& width, int& height) {
  int n = 0;
  // The final 1 asks for a single channel whatever the file holds. On failure `pixels` keeps its
  // old content.
  unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &n, 1);
  if (!px) return false;
  pixels.assign(px, px + static_cast<size_t>(width) * height);
  stbi_image_free(px);
  return true;
}

GLuint Textures::Get(const std::string& name) {
  if (name.empty()) return white_;
  auto it = byName_.find(name);
  if (it != byName_.end()) return it->second;
  GLuint t = white_;
  const std::string path = assetDir_ + "/textures/" + name + ".png";
  int w = 0, h = 0, n = 0;
  if (unsigned char* px = assetDir_.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &n, 4)) {
    t = MakeTexture(w, h, px, true);
    stbi_image_free(px);
  } else if (fetch_ && fetch_(name, path)) {
    // Plain until it arrives.
  } else if (log_) {
    log_("texture: no image " + path + "; drawn in its plain colour");
  }
  // White is stored too, so a missing image is not looked for, fetched or logged again on each
  // draw.
  byName_[name] = t;
  return t;
}

void Textures::Arrived(const std::string& name) {
  auto it = byName_.find(name);
  // Only a white entry is dropped: erasing a loaded one would lose the handle Destroy needs to
  // delete it.
  if (it != byName_.end() && it->second == white_) byName_.erase(it);
}

}  // namespace backends::gl
