// Building blocks for the SDK's full-screen overlays (the house video and the
// privacy form), drawn with ordinary scene objects under the main camera.
//
// An overlay's root is the engine's (engine/ui/overlay.h): under the camera,
// in view units, y from -1 to 1 and x from -aspect to aspect. A blocker control
// covers the whole view so that a press meant for the overlay never reaches
// a game button behind it; the overlay's own buttons stand a little nearer.
//
// Every colour, size and font comes from the game's Style (through a Look),
// so the overlays read as part of the game.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/builders.h"
#include "engine/ui/icons.h"
#include "engine/ui/kit.h"
#include "engine/ui/overlay.h"
#include "engine/ui/style.h"

namespace sdk::overlay {

inline constexpr uint32_t kUiLayer = 5;  // the layer the game's touch controls use
// Sorting orders: an overlay's sprites use 100 to 119, so they draw above
// the game's screens and HUD (the gem counter included); its texts and
// icons draw above its sprites.
inline constexpr int kFirstOrder = 100;
inline constexpr int kTextOrder = 120;

// The Style in view units (the view is 2 tall), with the UI kit's fonts
// and glyphs.
class Look {
 public:
  explicit Look(const engine::ui::Style& style = {}) : kit_(style, 2) {}

  const engine::ui::Kit& kit() const { return kit_; }
  const engine::ui::Style& style() const { return kit_.style(); }
  const engine::Font& uiFont() const { return kit_.uiFont(); }
  const engine::Font& displayFont() const { return kit_.displayFont(); }
  const engine::Font& iconFont() const { return kit_.iconFont(); }

  // A fraction of the screen's height (the Style's unit) in view units.
  static float Units(float fraction) { return 2 * fraction; }
  float display() const { return Units(style().display); }
  float heading() const { return Units(style().heading); }
  float body() const { return Units(style().body); }
  float caption() const { return Units(style().caption); }
  float radius() const { return Units(style().cornerRadius); }
  float buttonHeight() const { return Units(style().buttonHeight); }
  // What an overlay keeps clear around the view's edges and between its
  // blocks: half a button, so nothing touches an edge or a notch.
  float margin() const { return buttonHeight() / 2; }

 private:
  engine::ui::Kit kit_;
};

using Root = engine::ui::OverlayRoot;
inline Root MakeRoot(engine::Engine& engine, std::string name) {
  return engine::ui::MakeOverlayRoot(engine, std::move(name));
}

using engine::ui::Node;
// A plain-coloured panel; `radius` rounds its corners.
engine::SpriteRenderer& Panel(engine::GameObject& parent, std::string name, engine::Vector3 local,
                              engine::Vector3 size, engine::Color color, int order,
                              float radius = 0);
// A circle of `diameter`.
engine::SpriteRenderer& Disc(engine::GameObject& parent, std::string name, engine::Vector3 local,
                             float diameter, engine::Color color, int order);
// A text in `font`, outlined as the Style says, tagged as the game's
// localized texts are and drawn at kTextOrder. It fits `maxWidth`: wrapped
// onto more lines when `wrap` is set, else shrunk.
engine::TextMesh& Text(engine::GameObject& parent, std::string name, engine::Vector3 local,
                       float lineHeight, std::string text, engine::Color color, const Look& look,
                       const engine::Font& font, float maxWidth, bool wrap = false);
// One icon glyph of the icon font, `size` tall, centred on `local`.
engine::TextMesh& IconGlyph(engine::GameObject& parent, std::string name, engine::Vector3 local,
                            float size, engine::ui::Icon icon, engine::Color color,
                            const Look& look);
// A box collider on the UI layer over `size` plus a touch control firing
// `press` on a completed press.
engine::TouchControl& Button(engine::GameObject& object, engine::Vector3 size,
                             std::string operation, std::function<void()> press);
// A full-view panel that swallows every press meant for the game behind it.
engine::SpriteRenderer& Blocker(engine::GameObject& root, float aspect, std::string name,
                                engine::Color color, int order);
// A button of the UI kit (its pressed look included) at an overlay's
// orders: the face at `order`, its icon and caption above. The touch
// control runs `operation`; the caption and icon are named after the button.
engine::ui::ButtonParts StyledButton(engine::GameObject& parent, engine::ui::ButtonSpec spec,
                                     std::string operation, const Look& look, int order,
                                     std::function<void()> press);
// A round secondary button showing one icon: the overlays' close "X".
engine::ui::ButtonParts IconButton(engine::GameObject& parent, std::string name,
                                   std::string operation, engine::Vector3 local,
                                   engine::ui::Icon icon, const Look& look, int order,
                                   std::function<void()> press);

// Runs `fn` once, from an Update in a later step: callbacks that must not
// run inside the call that asked for them.
void Defer(engine::Engine& engine, std::function<void()> fn);

using engine::ui::UiInputHold;

}  // namespace sdk::overlay
