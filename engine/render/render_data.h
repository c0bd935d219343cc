// What is drawn, as plain data. The engine never talks to a GPU: every
// drawable component registers with the engine's Renderables when it wakes,
// and a backend walks those lists and draws them.
#pragma once

#include <cstdint>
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

// The base of every drawable component: it joins the engine's lists when it
// wakes and leaves them when it is destroyed.
class Renderable : public Component {
 public:
  enum class Kind : uint8_t { Mesh, Sprite, Text, Particles };
  Kind kind() const { return kind_; }
  void Awake() override;

  // A frame the drawing is cut to on screen (a scroll area's list), as its
  // four world-space corners; kept up to date by the frame's owner.
  struct Clip {
    bool active = false;
    Vector3 corners[4]{};
  };
  Clip clip;

 protected:
  explicit Renderable(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
};

class MeshRenderer : public Renderable {
 public:
  MeshRenderer(MeshKind mesh_, std::shared_ptr<Material> material_)
      : Renderable(Kind::Mesh), mesh(mesh_), material(std::move(material_)) {}
  MeshKind mesh;
  // Shared between renderers unless a copy is made (see MakeOwnMaterial).
  std::shared_ptr<Material> material;
};

class SpriteRenderer : public Renderable {
 public:
  explicit SpriteRenderer(std::string sprite_ = {})
      : Renderable(Kind::Sprite), sprite(std::move(sprite_)) {}
  std::string sprite;  // image asset name; none draws a plain colour
  Color color{};
  Vector3 size{1, 1, 0};  // world units at scale 1
  // Transparent things draw by order first (higher on top), then far to near.
  int sortingOrder = 0;
  // Drawn square to the view at its world position and scale, whatever its
  // rotation: a label riding on the turning track stays upright.
  bool faceCamera = false;
  // Rounded corners and a border, in the sprite's own units (like `size`),
  // drawn as a distance field so edges stay crisp at any scale; 0 is square
  // and borderless. A plain-colour sprite with a radius is a UI panel.
  float cornerRadius = 0;
  float borderWidth = 0;
  Color borderColor{};
};

// Font asset known by name.
struct Font {
  std::string name;
};

class TextMesh : public Renderable {
 public:
  TextMesh() : Renderable(Kind::Text) {}
  std::string text;
  Color color{};
  uint8_t outlineColor[4] = {0, 0, 0, 255};
  // Glyphs come from this font, and from the others where it has none; no
  // font is the backend's first.
  const Font* font = nullptr;
  float characterSize = 1;  // line height, local units
  int sortingOrder = 0;     // as a sprite's
  // A box the text must fit, local units; 0 is unbounded. A text wider than
  // maxWidth wraps when `wrap` is set (at spaces, and between any two
  // Chinese or Japanese characters), else it shrinks; a text taller than
  // maxHeight shrinks. Lines are centred.
  float maxWidth = 0;
  float maxHeight = 0;
  bool wrap = false;
};

}  // namespace engine
