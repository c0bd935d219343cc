// The renderer's two programs and their uniforms: `lit` for meshes (light,
// fog, outlines) and `quads` for everything drawn from the quad batch
// (sprites, particles, the backdrop, distance-field text and rounded panels).
#pragma once

#include <string>

#include "backends/gl/gl.h"

namespace backends::gl {

struct Program {
  GLuint id = 0;
  GLint mvp = -1, model = -1, normalMat = -1, color = -1, tex = -1, useTex = -1, lightDir = -1,
        fogColor = -1, fogRange = -1, camPos = -1, unlit = -1, outline = -1, mode = -1,
        specular = -1, shape = -1;
  // Fog fades to the backdrop behind each pixel: its colour at the foot and
  // top of the view (fogColor is the foot's), and the view's height in pixels.
  GLint fogTop = -1, viewHeight = -1;
};

// The modes of the quad program.
inline constexpr int kQuadTextured = 0;  // texture times colour
inline constexpr int kQuadText = 1;      // distance-field text with an outline band
// A rounded rectangle with a border, its edges computed per pixel from the
// quad's size (uShape: half width, half height, corner radius, border width,
// in the sprite's units) and its border colour in uOutlineColor.
inline constexpr int kQuadShape = 2;

// Compiles and links both; false with `error` set when the GPU refuses one.
bool BuildPrograms(Program& lit, Program& quads, std::string& error);
void DestroyPrograms(Program& lit, Program& quads);

}  // namespace backends::gl
