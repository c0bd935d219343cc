/*
 * Keeps a list of the registered controls and turns pointer edges into calls of their handlers.
 * Process picks a control by ray on touch-down, remembers it in pressed_, and completes the press
 * only if the release hits the same one. Tap runs the same two handlers without a pointer and
 * marks that time with tapping_.
 */
#include "engine/input/touch_controls.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

void TouchControl::Awake() { engine().touchControls().Register(*this); }

bool TouchControl::Touchable() const {
  if (!enabled() || !gameObject().activeInHierarchy()) return false;
  const Camera* camera = engine().mainCamera();
  // A missing camera does not block here, so Tap works without one, whereas HitTest then finds
  // nothing.
  if (camera && !camera->uiInputEnabled) return false;
  const auto* box = gameObject().GetComponent<BoxCollider>();
  return box && box->enabled();
}

bool TouchControl::Tap() {
  if (!Touchable()) return false;
  TouchControls& controls = engine().touchControls();
  // Restoring the earlier value lets a handler call Tap itself without ending the outer tap's
  // mark.
  const bool outer = controls.tapping_;
  controls.tapping_ = true;
  if (onTouchDown) onTouchDown();
  // The touch-down may have switched the control off (a button that hides
  // its screen); the press then does not complete.
  if (Touchable() && onPress) onPress();
  controls.tapping_ = outer;
  return true;
}

void TouchControls::Unregister(TouchControl& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  // Otherwise the next release would call through a pointer to a control that has left the list.
  if (pressed_ == &control) pressed_ = nullptr;
}

TouchControl* TouchControls::HitTest(Engine& engine, Vector3 pointer) const {
  const Camera* camera = engine.mainCamera();
  if (!camera || !camera->uiInputEnabled) return nullptr;
  Vector3 origin, direction;
  camera->ScreenPointToRay(pointer, static_cast<float>(engine.platform().screenWidth()),
                           static_cast<float>(engine.platform().screenHeight()), origin, direction);
  TouchControl* best = nullptr;
  float bestDistance = 1e30f;
  for (TouchControl* control : controls_) {
    if (!control->Touchable()) continue;
    const auto* box = control->gameObject().GetComponent<BoxCollider>();
    const float d = RayHit(WorldBox(*box), origin, direction);
    // A negative distance is a miss. At equal distances the control registered first wins.
    if (d >= 0 && d < bestDistance) {
      bestDistance = d;
      best = control;
    }
  }
  return best;
}

TouchControl* TouchControls::Find(std::string_view objectName) const {
  for (TouchControl* control : controls_) {
    if (control->gameObject().name() == objectName) return control;
  }
  return nullptr;
}

void TouchControls::Process(Engine& engine, bool pointerDown, bool pointerUp, Vector3 pointer) {
  if (pointerDown) {
    pressed_ = HitTest(engine, pointer);
    if (pressed_ && pressed_->onTouchDown) pressed_->onTouchDown();
  }
  // Not an else branch: a touch-down and release in one frame are both handled by this call.
  if (pointerUp && pressed_) {
    TouchControl* released = HitTest(engine, pointer);
    TouchControl* pressed = pressed_;
    // Cleared before the handler runs, so that the handler already sees no active press.
    pressed_ = nullptr;
    if (released == pressed && pressed->onPress) pressed->onPress();
  }
}

}  // namespace engine
