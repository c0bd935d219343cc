// The texture cache: images known by asset name, loaded from
// ASSETS/textures/NAME.png the first time they are drawn and kept for good.
// A missing image is logged once and drawn as plain white (the sprite's or
// material's colour alone), unless a fetcher will bring it: then it is plain
// white until it has arrived. Two textures are made in code: one white texel
// and the soft circle of the sparks and the ball's shadow.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/gl/gl.h"

namespace backends::gl {

// A PNG in memory as one grey channel; false when it is not one.
bool DecodeGreyPng(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels,
                   int& width, int& height);

class Textures {
 public:
  using LogFn = std::function<void(std::string_view)>;
  // Asked once for an image not on disk: true when it will be written to
  // `path` later (the web site's images come when first drawn), and
  // Arrived(name) called then.
  using FetchFn = std::function<bool(const std::string& name, const std::string& path)>;

  void Create(std::string assetDir, LogFn log);
  void SetFetch(FetchFn fetch) { fetch_ = std::move(fetch); }
  // A fetched image is on disk: the next Get loads it. A fetch that failed
  // needs no call: the image stays plain.
  void Arrived(const std::string& name);
  void Destroy();
  // The texture of an image asset; no name is plain white.
  GLuint Get(const std::string& name);
  GLuint white() const { return white_; }
  GLuint softCircle() const { return softCircle_; }

 private:
  std::string assetDir_;
  LogFn log_;
  FetchFn fetch_;
  std::unordered_map<std::string, GLuint> byName_;
  GLuint white_ = 0, softCircle_ = 0;
};

}  // namespace backends::gl
