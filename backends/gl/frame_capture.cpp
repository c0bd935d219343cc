/*
 * Turns the pixels GL has just drawn into PNG bytes held in memory. CaptureFrame reads the bound
 * framebuffer, flips the rows, makes them opaque and passes them to EncodePng, which works on
 * plain memory and needs no GL context.
 */
#include "backends/gl/frame_capture.h"

#include <cstring>

#include "backends/gl/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace backends::gl {

std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height) {
  std::vector<std::uint8_t> png;
  if (width <= 0 || height <= 0) return png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  // stb hands its output to `append`, which adds to the end of `png`; on failure the bytes so far
  // are dropped, so a caller need test only for empty.
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba, width * 4)) png.clear();
  return png;
}

engine::Screenshot CaptureFrame(int width, int height) {
  engine::Screenshot shot;
  if (width <= 0 || height <= 0) return shot;
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(stride * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom to top, a picture's top to bottom.
  std::vector<std::uint8_t> row(stride);
  // The two indices meet in the middle: with height 5, rows 0/4 and 1/3 swap and row 2 stays.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = pixels.data() + stride * top;
    std::uint8_t* b = pixels.data() + stride * bottom;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a photo has no holes
  shot.png = EncodePng(pixels.data(), width, height);
  // The size is set only with a picture.
  if (!shot.png.empty()) {
    shot.width = width;
    shot.height = height;
  }
  return shot;
}

}  // namespace backends::gl
