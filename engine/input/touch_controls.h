// Touch controls: on-screen buttons. A control is a component beside a box
// collider; a press is a ray from the main camera through the pointer, and
// the nearest control it hits gets it. A control fires on touch-down and on
// a completed press (released over the same control). The camera's UI-input
// switch turns every control off at once; a disabled collider turns one off.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class BoxCollider;
class Camera;
class Engine;

class TouchControl : public Component {
 public:
  // The operation names (for traces and tools) and what they do.
  std::string downName, pressName;
  std::function<void()> onTouchDown;
  std::function<void()> onPress;

  void Awake() override;
  // True when the control can be touched now: active, enabled, its collider
  // enabled and the camera's UI input on.
  bool Touchable() const;
  // A touch-down and a completed press, as if tapped (tools and tests).
  bool Tap();
};

class TouchControls {
 public:
  void Register(TouchControl& control) { controls_.push_back(&control); }
  void Unregister(TouchControl& control);
  // Handles this frame's pointer edges (pixels, origin bottom-left).
  void Process(Engine& engine, bool pointerDown, bool pointerUp, Vector3 pointer);
  // The touchable control under a screen point, if any.
  TouchControl* HitTest(Engine& engine, Vector3 pointer) const;
  TouchControl* Find(std::string_view objectName) const;
  bool pressActive() const { return pressed_ != nullptr; }
  // True while a tool's Tap runs a control's handlers: no pointer is
  // involved, so rules about where and how long the pointer was down (a
  // list's quick tap) do not apply.
  bool tapping() const { return tapping_; }

 private:
  std::vector<TouchControl*> controls_;
  TouchControl* pressed_ = nullptr;  // got the touch-down, waits for the release
  bool tapping_ = false;
  friend class TouchControl;
};

}  // namespace engine
