/*
 * Assembles scene objects for screens. Sprite and Text each get a new child from Node and put one
 * component on it, while Button makes an object the caller already has touchable and draws
 * nothing. The returned references let the caller go on adjusting the parts.
 */
#include "engine/ui/builders.h"

namespace engine::ui {

GameObject& Node(GameObject& parent, std::string name, Vector3 local) {
  // Created under the parent first, so the position set next is relative to it.
  GameObject& o = parent.scene().CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(local);
  return o;
}

SpriteRenderer& Sprite(GameObject& parent, std::string name, Vector3 local, Vector3 size,
                       std::string image, Color color, int order) {
  GameObject& o = Node(parent, std::move(name), local);
  auto& sprite = o.AddComponent<SpriteRenderer>(std::move(image));
  sprite.size = size;
  sprite.color = color;
  sprite.sortingOrder = order;
  return sprite;
}

TextMesh& Text(GameObject& parent, std::string name, Vector3 local, float lineHeight,
               std::string text, Color color) {
  GameObject& o = Node(parent, std::move(name), local);
  o.SetTag(kLabelTag);
  auto& mesh = o.AddComponent<TextMesh>();
  mesh.text = std::move(text);
  mesh.color = color;
  mesh.characterSize = lineHeight;
  return mesh;
}

TouchControl& Button(GameObject& object, Vector3 size, uint32_t layer, float thickness,
                     std::string operation, std::function<void()> press) {
  object.SetLayer(layer);
  // The collider is centred on the object's own origin and ignores the size of anything drawn
  // there, so `size` has to match the visible face.
  object.AddComponent<BoxCollider>(Vector3{}, Vector3{size.x, size.y, thickness});
  auto& control = object.AddComponent<TouchControl>();
  control.pressName = std::move(operation);
  control.onPress = std::move(press);
  return control;
}

}  // namespace engine::ui
