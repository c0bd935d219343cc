// Reading back the frame just drawn, for a screenshot: the current
// framebuffer's pixels, rows turned top to bottom, made opaque and encoded
// as PNG. Call it after drawing and before the frame is shown (swapped, or
// handed to the browser's compositor), while the pixels are still there.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/platform.h"

namespace backends::gl {

// The framebuffer's `width` × `height` pixels as a PNG; an empty picture
// for a size of zero.
engine::Screenshot CaptureFrame(int width, int height);

// The PNG of rows top to bottom of `width` × `height` RGBA pixels; empty
// when it cannot be encoded.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height);

}  // namespace backends::gl
