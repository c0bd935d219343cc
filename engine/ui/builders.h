// Small builders for screens made of scene objects: a node, a sprite, a text
// and a touchable button. The game's screens and the SDK's overlays are both
// put together from these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/touch_controls.h"
#include "engine/physics/collider.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene.h"

namespace engine::ui {

// The tag of texts that take the current language's font.
inline constexpr const char* kLabelTag = "TextLabel";

GameObject& Node(GameObject& parent, std::string name, Vector3 local = {});
// `image` is an image asset's name; empty draws a plain colour.
SpriteRenderer& Sprite(GameObject& parent, std::string name, Vector3 local, Vector3 size,
                       std::string image, Color color, int order = 0);
// Tagged kLabelTag.
TextMesh& Text(GameObject& parent, std::string name, Vector3 local, float lineHeight,
               std::string text, Color color);
// A box collider on `layer` over `size` (x and y), `thickness` deep, and a
// touch control that runs `press` on a completed press.
TouchControl& Button(GameObject& object, Vector3 size, uint32_t layer, float thickness,
                     std::string operation, std::function<void()> press);

}  // namespace engine::ui
