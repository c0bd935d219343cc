/*
 * Builds a box, a sphere and a quad on the CPU and uploads them to the GPU as indexed triangles.
 * Each maker fills a Builder, adding vertices first and then triangles that refer to them by
 * index; the Builder turns each triangle to face along its normals, so the makers need not care
 * about corner order. The normals stay behind when the positions and texture coordinates are
 * uploaded. Creating and destroying both need a current GL context.
 */
#include "backends/gl/meshes.h"

#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace backends::gl {

namespace {

using engine::Vector3;

// What the programs read: a position and texture coordinates. A face's
// normal is worked out per pixel, so the builder keeps normals only to
// wind the triangles.
struct Vertex {
  float px, py, pz, u, v;
};

// Indices are 16 bits wide, so a mesh may hold at most 65536 vertices; the largest here, the
// sphere, has 19 × 33 = 627.
struct Builder {
  std::vector<Vertex> vertices;
  std::vector<Vector3> normals;  // one a vertex
  std::vector<unsigned short> indices;

  unsigned short Add(Vector3 p, Vector3 n, float u, float v) {
    vertices.push_back({p.x, p.y, p.z, u, v});
    normals.push_back(n);
    return static_cast<unsigned short>(vertices.size() - 1);
  }
  // The world is left-handed and the projection does not mirror it, so a
  // triangle seen from its outside is counter-clockwise on screen exactly
  // when the cross product of its edges points away from its normal.
  void Triangle(unsigned short a, unsigned short b, unsigned short c) {
    const Vertex& A = vertices[a];
    const Vertex& B = vertices[b];
    const Vertex& C = vertices[c];
    const Vector3 e1{B.px - A.px, B.py - A.py, B.pz - A.pz};
    const Vector3 e2{C.px - A.px, C.py - A.py, C.pz - A.pz};
    const Vector3 n = normals[a] + normals[b] + normals[c];
    // Only the sign matters, so the normals' sum needs no normalising. The quad's first triangle
    // has edges (1,0,0) and (1,1,0), whose cross product (0,0,1) points against its normal
    // (0,0,-1), so it keeps its order.
    if (engine::Dot(engine::Cross(e1, e2), n) > 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
};

// Faces share no corners, since each needs its own normal and the full 0 to 1 of texture
// coordinates: 24 vertices and 36 indices.
Builder MakeBox() {
  Builder b;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // Two axes spanning the face.
    const Vector3 t = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 s = engine::Cross(n, t);
    const Vector3 c = n * 0.5f;
    const unsigned short i0 = b.Add(c - t * 0.5f - s * 0.5f, n, 0, 0);
    const unsigned short i1 = b.Add(c + t * 0.5f - s * 0.5f, n, 1, 0);
    const unsigned short i2 = b.Add(c + t * 0.5f + s * 0.5f, n, 1, 1);
    const unsigned short i3 = b.Add(c - t * 0.5f + s * 0.5f, n, 0, 1);
    b.Triangle(i0, i1, i2);
    b.Triangle(i0, i2, i3);
  }
  return b;
}

Builder MakeSphere() {
  Builder b;
  constexpr int kRings = 18, kSegments = 32;
  for (int r = 0; r <= kRings; ++r) {
    const float theta = engine::kPi * static_cast<float>(r) / kRings;
    // One vertex more than there are segments: the last lies on the first but has u = 1 instead of
    // 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = 2 * engine::kPi * static_cast<float>(s) / kSegments;
      const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                      std::sin(theta) * std::sin(phi)};
      b.Add(n * 0.5f, n, static_cast<float>(s) / kSegments, 1 - static_cast<float>(r) / kRings);
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const auto a = static_cast<unsigned short>(r * (kSegments + 1) + s);
      const auto c = static_cast<unsigned short>(a + kSegments + 1);
      // In the top ring a and a + 1 are both at the pole, and in the bottom ring c and c + 1 are,
      // so one triangle of each cell there would have no area and is left out.
      if (r != 0) b.Triangle(a, c, static_cast<unsigned short>(a + 1));
      if (r != kRings - 1)
        b.Triangle(static_cast<unsigned short>(a + 1), c, static_cast<unsigned short>(c + 1));
    }
  }
  return b;
}

Builder MakeQuad() {
  Builder b;
  const Vector3 n{0, 0, -1};
  const unsigned short i0 = b.Add({-0.5f, -0.5f, 0}, n, 0, 0);
  const unsigned short i1 = b.Add({0.5f, -0.5f, 0}, n, 1, 0);
  const unsigned short i2 = b.Add({0.5f, 0.5f, 0}, n, 1, 1);
  const unsigned short i3 = b.Add({-0.5f, 0.5f, 0}, n, 0, 1);
  b.Triangle(i0, i1, i2);
  b.Triangle(i0, i2, i3);
  return b;
}

GpuMesh Upload(const Builder& b) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  // The vertex array records the index buffer bound below and the buffer behind each attribute, so
  // it must be bound first and unbound last.
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
               b.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(b.indices.size() * sizeof(unsigned short)), b.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  // The texture coordinates start after three 4-byte floats, at byte 12 of a 20-byte vertex; a
  // change to Vertex must be repeated here.
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(b.indices.size());
  return m;
}

}  // namespace

// Overwrites the GL names held, so call Destroy before creating again.
void Meshes::Create() {
  meshes_[static_cast<int>(engine::MeshKind::Box)] = Upload(MakeBox());
  meshes_[static_cast<int>(engine::MeshKind::Sphere)] = Upload(MakeSphere());
  meshes_[static_cast<int>(engine::MeshKind::Quad)] = Upload(MakeQuad());
}

void Meshes::Destroy() {
  for (GpuMesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Zeroed names make a second Destroy do nothing.
    m = {};
  }
}

}  // namespace backends::gl
