/*
 * Draws a scene at the requested size into multisampled renderbuffers, resolves it into a
 * single-sampled one and hands the pixels back as an RGB image, top row first. Open comes first:
 * its small window brings the GL context that the rest relies on, and it settles the sample count
 * that Resize uses. Render then goes through Resize, which rebuilds the buffers only when the size
 * differs from the last one, and Release frees them.
 */
#include "tests/desktop/frames/offscreen.h"

#include <algorithm>
#include <cstdio>

#include "apps/turnroll/render_setup.h"
#include "backends/gl/gl.h"

namespace frames {

// The body runs before the members are destroyed, so window_ still exists while the GL names are
// deleted.
Offscreen::~Offscreen() { Release(); }

bool Offscreen::Open(std::string& error) {
  if (!window_.Open(16, 16, "turnroll-frames", false, error)) return false;
  if (!turnroll::InitRenderer(
          renderer_, turnroll::AssetDir(),
          [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
          },
          error)) {
    return false;
  }
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples_ = std::min(4, static_cast<int>(most));
  return true;
}

void Offscreen::Release() {
  if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
  if (readFbo_) glDeleteFramebuffers(1, &readFbo_);
  if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
  if (readRb_) glDeleteRenderbuffers(1, &readRb_);
  // Zeroed names and sizes let a second Release delete nothing and make the next Resize build
  // anew.
  drawFbo_ = readFbo_ = colorRb_ = depthRb_ = readRb_ = 0;
  width_ = height_ = 0;
}

void Offscreen::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  Release();
  width_ = width;
  height_ = height;
  glGenRenderbuffers(1, &colorRb_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depthRb_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  // Depth needs the same sample count as colour, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &drawFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  glGenRenderbuffers(1, &readRb_);
  glBindRenderbuffer(GL_RENDERBUFFER, readRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &readFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, readFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, readRb_);
}

Image Offscreen::Render(engine::Engine& engine, int width, int height) {
  Resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  renderer_.Render(engine.scene(), engine.mainCamera(), width, height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo_);
  // glReadPixels cannot read a multisampled framebuffer, so this blit resolves the samples first;
  // a resolve needs both rectangles to be the same size.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  // GL's rows run bottom to top.
  for (int y = 0; y < height; ++y) {
    // With height 4, y = 0 takes GL's row 3 and y = 3 takes row 0. A pixel is 4 bytes here and 3
    // in the image, as alpha is dropped.
    const uint8_t* from = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
    uint8_t* to = &image.rgb[static_cast<size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) std::copy(from + x * 4, from + x * 4 + 3, to + x * 3);
  }
  return image;
}

}  // namespace frames
