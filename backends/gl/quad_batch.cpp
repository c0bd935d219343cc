/*
 * Collects quads as world-space or clip-space vertices on the CPU and draws them with a single
 * indexed call. Create makes the GL buffers, with the index pattern written once; the Add calls
 * append vertices, AddText doing so glyph by glyph from the layout. Then either Flush uploads and
 * draws them or Drop discards them. Both leave the batch empty, so quads needing another texture
 * or program must be added after that.
 */
#include "backends/gl/quad_batch.h"

namespace backends::gl {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;

void QuadBatch::Create() {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Reserves room for a full batch; Flush fills in the front part.
  glBufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
  std::vector<unsigned short> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    const auto b = static_cast<unsigned short>(q * 4);
    // Two triangles for each quad: quad 1 gets 4, 5, 6 and 4, 6, 7. The highest index, 4096 × 4 -
    // 1 = 16383, fits 16 bits.
    indices.insert(indices.end(),
                   {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2), b,
                    static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)});
  }
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // Byte offsets into the nine floats of Vertex: 12 follows the position, 20 the texture
  // coordinates.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  vertices_.reserve(kMaxQuads * 4);
}

void QuadBatch::Destroy() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ibo_ = 0;
  vertices_.clear();
}

bool QuadBatch::Add(const Vector3 corners[4], const float uv[4][2], Color color) {
  const Color colors[4] = {color, color, color, color};
  return Add(corners, uv, colors);
}

bool QuadBatch::Add(const Vector3 corners[4], const float uv[4][2], const Color colors[4]) {
  // Tested before anything is appended, so a refused quad leaves no stray vertices and the count
  // stays a multiple of four.
  if (vertices_.size() + 4 > kMaxQuads * 4) return false;
  for (int c = 0; c < 4; ++c) {
    const Color& k = colors[c];
    vertices_.push_back(
        {corners[c].x, corners[c].y, corners[c].z, uv[c][0], uv[c][1], k.r, k.g, k.b, k.a});
  }
  return true;
}

int QuadBatch::AddText(FontAtlas& atlas, int font, std::string_view text, const Matrix4& toWorld,
                       const TextBox& box, Color color) {
  if (atlas.empty() || box.lineHeight <= 0) return 0;
  layout_.Lay(atlas, font, text, box);
  const float lineHeight = box.lineHeight * layout_.scale();
  const float k = lineHeight / atlas.lineHeight();  // em units to local units
  // The block of lines is centred, so its top is half its height above the origin and the first
  // baseline lies one ascent below that. Two lines of height 10 with an ascent of 8 put the
  // baselines at 2 and -8.
  float baseline = static_cast<float>(layout_.lines()) * lineHeight / 2 - atlas.ascent() * k;
  int glyphs = 0;
  for (int l = 0; l < layout_.lines(); ++l) {
    const TextLayout::Line& line = layout_.line(l);
    const std::string_view chars = text.substr(line.begin, line.end - line.begin);
    float x = -line.width * k / 2;
    // NextCodepoint moves `i` past the character it decodes, which is why the loop has no step of
    // its own.
    for (size_t i = 0; i < chars.size();) {
      const Glyph& g = atlas.Get(font, FontAtlas::NextCodepoint(chars, i));
      if (g.visible) {
        const Vector3 corners[4] = {toWorld.TransformPoint({x + g.x0 * k, baseline + g.y0 * k, 0}),
                                    toWorld.TransformPoint({x + g.x1 * k, baseline + g.y0 * k, 0}),
                                    toWorld.TransformPoint({x + g.x1 * k, baseline + g.y1 * k, 0}),
                                    toWorld.TransformPoint({x + g.x0 * k, baseline + g.y1 * k, 0})};
        // The lower corners take v1 and the upper ones v0, as the atlas rows run downwards.
        const float uv[4][2] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
        // When the batch fills up, the glyphs already added stay in it and still get drawn.
        if (!Add(corners, uv, color)) return glyphs;
        ++glyphs;
      }
      x += g.advance * k;
    }
    baseline -= lineHeight;
  }
  return glyphs;
}

// Each vertex sets a bit for every clip plane it is beyond, and the AND keeps the planes shared by
// all. One corner off the left (1) and another off the right (2) leave 0, so the quad may cross
// the view. False therefore does not promise that something shows. Comparing with w instead of
// dividing by it also covers points behind the camera.
bool QuadBatch::OffScreen(const Matrix4& viewProj) const {
  const Matrix4& m = viewProj;
  unsigned outside = 63;  // the sides every vertex so far is beyond
  for (const Vertex& v : vertices_) {
    const float x = m.m[0][0] * v.x + m.m[1][0] * v.y + m.m[2][0] * v.z + m.m[3][0];
    const float y = m.m[0][1] * v.x + m.m[1][1] * v.y + m.m[2][1] * v.z + m.m[3][1];
    const float z = m.m[0][2] * v.x + m.m[1][2] * v.y + m.m[2][2] * v.z + m.m[3][2];
    const float w = m.m[0][3] * v.x + m.m[1][3] * v.y + m.m[2][3] * v.z + m.m[3][3];
    outside &= (x < -w ? 1u : 0u) | (x > w ? 2u : 0u) | (y < -w ? 4u : 0u) | (y > w ? 8u : 0u) |
               (z < -w ? 16u : 0u) | (z > w ? 32u : 0u);
    if (!outside) return false;
  }
  return !vertices_.empty();
}

void QuadBatch::Flush(const Program& program, const Matrix4& viewProj, GLuint texture,
                      Color outline) {
  if (vertices_.empty()) return;
  // Without a program nothing can be drawn, but the vertices must still go, or they would turn up
  // in the next draw.
  if (!program.id) {
    vertices_.clear();
    return;
  }
  glUseProgram(program.id);
  glUniformMatrix4fv(program.mvp, 1, GL_FALSE, &viewProj.m[0][0]);
  // GL gives location -1 for a uniform the program does not have.
  if (program.outline >= 0)
    glUniform4f(program.outline, outline.r, outline.g, outline.b, outline.a);
  if (texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                  vertices_.data());
  // Four vertices become six indices: two quads are 8 vertices and 12 indices.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  glBindVertexArray(0);
  vertices_.clear();
}

}  // namespace backends::gl
