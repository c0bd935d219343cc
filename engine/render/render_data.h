// What is drawn, as plain data. The engine never talks to a GPU; a backend
// walks these components and draws them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// A texture is known by its asset name; the backend loads it.
struct Texture {
  std::string name;
};

class Material {
 public:
  std::string name;
  Color color{};
  const Texture* mainTexture = nullptr;

  void SetColor(const std::string& property, Color c) { colors_[property] = c; }
  Color GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
  }
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

enum class MeshKind { Box, Sphere, Quad };

class MeshRenderer : public Component {
 public:
  MeshRenderer(MeshKind mesh_, std::shared_ptr<Material> material_)
      : mesh(mesh_), material(std::move(material_)) {}
  MeshKind mesh;
  // Shared between renderers unless a copy is made (see MakeOwnMaterial).
  std::shared_ptr<Material> material;
  bool castsShadow = false;
};

class SpriteRenderer : public Component {
 public:
  explicit SpriteRenderer(std::string sprite_ = {}) : sprite(std::move(sprite_)) {}
  std::string sprite;  // image asset name
  Color color{};
  Vector3 size{1, 1, 0};  // world units at scale 1
  int sortingOrder = 0;
};

// Font asset known by name.
struct Font {
  std::string name;
};

class TextMesh : public Component {
 public:
  std::string text;
  Color color{};
  uint8_t outlineColor[4] = {0, 0, 0, 255};
  const Font* font = nullptr;
  float characterSize = 1;
};

}  // namespace engine
