/*
 * Puts the parts of a full-screen overlay together from the engine's own UI builders and adds what
 * an overlay needs: its sorting orders, the touch layer and a suitable text outline. Disc and
 * Blocker are drawn through Panel, and IconButton goes through StyledButton, so a change to either
 * base reaches them too. Defer stands apart: it parks a callback on a scene object of its own,
 * whose Update runs it.
 */
#include "sdk/overlay.h"

#include <cmath>

namespace sdk::overlay {

namespace {

class DeferredCall final : public engine::Component {
 public:
  explicit DeferredCall(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Update() override {
    if (!fn_) return;
    // The callback moves to a local and the member is cleared, since a moved-from std::function
    // has no specified content. A further Update then stops at the guard above, and the callback
    // no longer depends on this component while it runs.
    auto fn = std::move(fn_);
    fn_ = nullptr;
    // Destroy comes before the call, so whatever the callback does to the scene, this object is
    // already given up and nothing here is touched afterwards.
    gameObject().scene().Destroy(gameObject());
    fn();
  }

 private:
  std::function<void()> fn_;
};

uint8_t Byte(float channel) {
  return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255));
}

}  // namespace

engine::SpriteRenderer& Panel(engine::GameObject& parent, std::string name, engine::Vector3 local,
                              engine::Vector3 size, engine::Color color, int order, float radius) {
  auto& sprite = engine::ui::Sprite(parent, std::move(name), local, size, {}, color, order);
  sprite.cornerRadius = radius;
  return sprite;
}

engine::SpriteRenderer& Disc(engine::GameObject& parent, std::string name, engine::Vector3 local,
                             float diameter, engine::Color color, int order) {
  return Panel(parent, std::move(name), local, {diameter, diameter, 0}, color, order, diameter / 2);
}

engine::TextMesh& Text(engine::GameObject& parent, std::string name, engine::Vector3 local,
                       float lineHeight, std::string text, engine::Color color, const Look& look,
                       const engine::Font& font, float maxWidth, bool wrap) {
  auto& mesh = engine::ui::Text(parent, std::move(name), local, lineHeight, std::move(text), color);
  mesh.sortingOrder = kTextOrder;
  // The mesh keeps only the address, so the font must outlive the text.
  mesh.font = &font;
  mesh.maxWidth = maxWidth;
  mesh.wrap = wrap;
  // Light texts get the Style's dark outline; a dark text on a light
  // surface would only thicken into a smudge, so its outline is clear.
  const bool light = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b > 0.5f;
  // The weights apply to the plain channel values: pure green scores 0.7152 and gets the outline,
  // pure red 0.2126 and does not. Exactly 0.5 counts as dark.
  const engine::Color o =
      light ? look.style().outline : engine::Color{color.r, color.g, color.b, 0};
  mesh.outlineColor[0] = Byte(o.r);
  mesh.outlineColor[1] = Byte(o.g);
  mesh.outlineColor[2] = Byte(o.b);
  mesh.outlineColor[3] = Byte(o.a);
  return mesh;
}

engine::TextMesh& IconGlyph(engine::GameObject& parent, std::string name, engine::Vector3 local,
                            float size, engine::ui::Icon icon, engine::Color color,
                            const Look& look) {
  auto& glyph = look.kit().IconGlyph(parent, std::move(name), local, icon, size, color);
  glyph.sortingOrder = kTextOrder;
  return glyph;
}

engine::TouchControl& Button(engine::GameObject& object, engine::Vector3 size,
                             std::string operation, std::function<void()> press) {
  return engine::ui::Button(object, size, kUiLayer, 0.02f, std::move(operation), std::move(press));
}

engine::SpriteRenderer& Blocker(engine::GameObject& root, float aspect, std::string name,
                                engine::Color color, int order) {
  // Copied first, because `name` is moved into the panel below.
  const std::string operation = name;
  // A little larger than the view, so no edge pixel lets the world through.
  auto& sprite =
      Panel(root, std::move(name), {0, 0, 0}, {2 * aspect * 1.1f, 2.2f, 0}, color, order);
  // The collider takes the enlarged panel's size: at aspect 0.5 that is 1.1 by 2.2 over a view of
  // 1 by 2. There is no action to run; the control is there to take the press.
  Button(sprite.gameObject(), sprite.size, operation, nullptr);
  return sprite;
}

engine::ui::ButtonParts StyledButton(engine::GameObject& parent, engine::ui::ButtonSpec spec,
                                     std::string operation, const Look& look, int order,
                                     std::function<void()> press) {
  spec.hidden = false;  // an overlay shows at once
  // `spec` is not moved here, as its name is read again below.
  engine::ui::ButtonParts parts =
      look.kit().Button(parent, spec, kUiLayer, 0.02f, std::move(press));
  parts.control->pressName = std::move(operation);
  parts.background->sortingOrder = order;
  // A button may lack an icon or a caption, and its pointer is then null.
  if (parts.icon) {
    parts.icon->sortingOrder = kTextOrder;
    parts.icon->gameObject().SetName(spec.name + "Icon");
  }
  if (parts.caption) {
    parts.caption->sortingOrder = kTextOrder;
    parts.caption->gameObject().SetName(spec.name + "Label");
  }
  return parts;
}

engine::ui::ButtonParts IconButton(engine::GameObject& parent, std::string name,
                                   std::string operation, engine::Vector3 local,
                                   engine::ui::Icon icon, const Look& look, int order,
                                   std::function<void()> press) {
  // One height drives the whole button: with d at 0.12 the face is a square with corners of 0.06,
  // hence round, and the glyph is 0.072 tall.
  const float d = look.buttonHeight();
  engine::ui::ButtonSpec spec;
  spec.name = std::move(name);
  spec.at = local;
  spec.size = {d, d, 0};
  spec.radius = d / 2;
  spec.look = look.kit().Secondary();
  spec.hasIcon = true;
  spec.icon = icon;
  spec.place = engine::ui::IconPlace::Alone;
  spec.iconSize = d * 0.6f;
  return StyledButton(parent, std::move(spec), std::move(operation), look, order, std::move(press));
}

void Defer(engine::Engine& engine, std::function<void()> fn) {
  engine.scene().CreateObject("SdkDeferredCall").AddComponent<DeferredCall>(std::move(fn));
}

}  // namespace sdk::overlay
