// The three built-in meshes, made once on the GPU: a unit box and a unit
// sphere centred on the origin, and a unit quad in the xy plane facing -z.
#pragma once

#include "backends/gl/gl.h"
#include "engine/render/render_data.h"

namespace backends::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

class Meshes {
 public:
  void Create();
  void Destroy();
  const GpuMesh& Get(engine::MeshKind kind) const { return meshes_[static_cast<int>(kind)]; }

 private:
  GpuMesh meshes_[3];
};

}  // namespace backends::gl
