// What every screen drawn over the game shares (the SDK's overlays and the
// platform's own screens): a root under the main camera, nearer than the
// game's screens and its track, whose local units are "view units": y runs
// from -1 (bottom edge) to 1 (top edge) and x from -aspect to aspect,
// whatever the camera's field of view; and a hold on the camera's UI input.
#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::ui {

// Just beyond the camera's default near clip: the track's opaque blocks,
// which an overlay's quads are depth-tested against, never come this close.
inline constexpr float kOverlayDepth = 0.5f;  // metres in front of the camera

struct OverlayRoot {
  GameObject* object = nullptr;
  float aspect = 1;  // half-width of the view in view units
};

// A new root under the main camera, or a null object when there is none.
OverlayRoot MakeOverlayRoot(Engine& engine, std::string name);

// The camera's UI input must be on while an overlay is up. Hold (called on
// show, and every step where the game might switch it) switches it on when
// the game had it off; Release then switches it back off, so the game's
// latest wish wins afterwards.
class UiInputHold {
 public:
  void Hold(Engine& engine);
  void Release(Engine& engine);

 private:
  bool turnedOn_ = false;
};

}  // namespace engine::ui
