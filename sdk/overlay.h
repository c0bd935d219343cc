// Building blocks for the SDK's full-screen overlays (the house video and the
// privacy form), drawn with ordinary scene objects under the main camera.
//
// An overlay's root sits kDepth in front of the camera, nearer than the
// game's own screens, and is scaled so that its local units are "view
// units": y runs from -1 (bottom edge) to 1 (top edge) and x from -aspect to
// aspect, whatever the camera's field of view. A blocker control covers the
// whole view so that a press meant for the overlay never reaches a game
// button behind it; the overlay's own buttons stand a little nearer still.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui/builders.h"

namespace sdk::overlay {

inline constexpr float kDepth = 2.0f;    // metres in front of the camera
inline constexpr uint32_t kUiLayer = 5;  // the layer the game's touch controls use
// Sorting orders: an overlay's sprites use 100 to 119, so they draw above
// the game's screens and HUD (order 0); its texts draw above its sprites.
inline constexpr int kTextOrder = 120;

struct Root {
  engine::GameObject* object = nullptr;
  float aspect = 1;  // half-width of the view in view units
};

// A new root under the main camera, or a null object when there is none.
Root MakeRoot(engine::Engine& engine, std::string name);

using engine::ui::Node;
// A plain-coloured panel.
engine::SpriteRenderer& Sprite(engine::GameObject& parent, std::string name, engine::Vector3 local,
                               engine::Vector3 size, engine::Color color, int order);
// Tagged as the game's localized texts are; drawn at kTextOrder.
engine::TextMesh& Text(engine::GameObject& parent, std::string name, engine::Vector3 local,
                       float lineHeight, std::string text, engine::Color color);
// A box collider on the UI layer over `size` plus a touch control firing
// `press` on a completed press.
engine::TouchControl& Button(engine::GameObject& object, engine::Vector3 size,
                             std::string operation, std::function<void()> press);

// Runs `fn` once, from an Update in a later step: callbacks that must not
// run inside the call that asked for them.
void Defer(engine::Engine& engine, std::function<void()> fn);

// Breaks text into lines of about `maxChars` code points, at spaces where
// there are any (scripts without spaces break anywhere).
std::string Wrap(std::string_view text, size_t maxChars);

// The camera's UI input must be on while an overlay is up. Hold (called on
// show and every step) switches it on when the game had it off; Release
// then switches it back off, so the game's latest wish wins afterwards.
class UiInputHold {
 public:
  void Hold(engine::Engine& engine);
  void Release(engine::Engine& engine);

 private:
  bool turnedOn_ = false;
};

}  // namespace sdk::overlay
