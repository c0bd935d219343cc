// The game's renderer drawing into a framebuffer of its own, so a frame of
// any size (a 3× phone's 1170×2532 included) is rendered and read back
// whatever the display's size. Multisampled as the game's window is.
#pragma once

#include <string>

#include "backends/desktop/window.h"
#include "backends/gl/renderer.h"
#include "engine/engine.h"
#include "tests/desktop/frames/contrast.h"

namespace frames {

class Offscreen {
 public:
  Offscreen() = default;
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  // False with `error` set (no display, no GLES 3).
  bool Open(std::string& error);
  Image Render(engine::Engine& engine, int width, int height);

 private:
  void Resize(int width, int height);
  void Release();

  backends::desktop::Window window_;
  backends::gl::Renderer renderer_;
  unsigned drawFbo_ = 0, colorRb_ = 0, depthRb_ = 0, readFbo_ = 0, readRb_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace frames
