// The quad batch: sprites, particles, the backdrop and text glyphs are all
// textured quads, gathered here into one stream buffer and drawn with one
// call per texture. The vertex and index storage is made once, so adding a
// quad never allocates; a batch holds kMaxQuads and refuses more.
#pragma once

#include <string_view>
#include <vector>

#include "backends/gl/font_atlas.h"
#include "backends/gl/gl.h"
#include "backends/gl/shaders.h"
#include "backends/gl/text_layout.h"
#include "engine/core/math.h"

namespace backends::gl {

class QuadBatch {
 public:
  static constexpr int kMaxQuads = 4096;

  void Create();
  void Destroy();

  // Corners counter-clockwise from the bottom-left, with their texture
  // coordinates. False when the batch is full.
  bool Add(const engine::Vector3 corners[4], const float uv[4][2], engine::Color color);
  bool Add(const engine::Vector3 corners[4], const float uv[4][2], const engine::Color colors[4]);
  // A text's glyph quads in an object's plane (its local x right, y up),
  // its lines centred on its origin and fitted to `box`. Returns the glyphs
  // added.
  int AddText(FontAtlas& atlas, int font, std::string_view text, const engine::Matrix4& toWorld,
              const TextBox& box, engine::Color color);
  // Draws what was added with `program` and `texture` (0: none) and
  // empties the batch.
  void Flush(const Program& program, const engine::Matrix4& viewProj, GLuint texture,
             engine::Color outline);
  // Whether all that was added lies wholly beyond one edge of the view (or
  // in front of its near plane or behind its far one), so drawing it would
  // show nothing; then Drop empties the batch without a draw.
  bool OffScreen(const engine::Matrix4& viewProj) const;
  void Drop() { vertices_.clear(); }
  // What was added so far: 9 floats a vertex, 4 vertices a quad.
  const float* data() const { return &vertices_.data()->x; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

 private:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a;
  };
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<Vertex> vertices_;
  TextLayout layout_;
};

}  // namespace backends::gl
