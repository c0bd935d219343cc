// The engine's lists of what can be drawn, one per kind, so a backend visits
// only drawables and never asks each component of the scene what it is. A
// drawable joins when it wakes (as colliders and touch controls do) and
// leaves when it is destroyed; an inactive one stays listed and the backend
// skips it. The lists keep the order of waking.
#pragma once

#include <vector>

#include "engine/render/render_data.h"

namespace engine {

class ParticleBurst;

class Renderables {
 public:
  Renderables();

  void Register(Renderable& renderable);
  void Unregister(Renderable& renderable);

  const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
  const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
  const std::vector<TextMesh*>& texts() const { return texts_; }
  const std::vector<ParticleBurst*>& particles() const { return particles_; }
  size_t size() const {
    return meshes_.size() + sprites_.size() + texts_.size() + particles_.size();
  }

 private:
  std::vector<MeshRenderer*> meshes_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<TextMesh*> texts_;
  std::vector<ParticleBurst*> particles_;
};

}  // namespace engine
