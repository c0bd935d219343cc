/*
 * Makes the scaled root that overlays hang from under the main camera, and switches that camera's
 * UI input for them.
 */
#include "engine/ui/overlay.h"

#include <cmath>

#include "engine/engine.h"

namespace engine::ui {

OverlayRoot MakeOverlayRoot(Engine& engine, std::string name) {
  Camera* camera = engine.mainCamera();
  if (!camera) return {};
  const float w = static_cast<float>(engine.platform().screenWidth());
  const float h = static_cast<float>(engine.platform().screenHeight());
  // A near clip of 0.4 moves the root out to 0.6, so the near plane cannot cut it away.
  const float depth = std::fmax(kOverlayDepth, camera->nearClip * 1.5f);
  // Half the view's height at that depth becomes one local unit: 60 degrees at 0.5 gives 0.577 *
  // 0.5, about 0.29.
  const float halfHeight = std::tan(camera->fieldOfView * kDegToRad / 2) * depth;
  GameObject& root =
      engine.scene().CreateObject(std::move(name), &camera->gameObject().transform());
  root.transform().SetLocalPosition({0, 0, depth});
  root.transform().SetLocalScale({halfHeight, halfHeight, halfHeight});
  return {&root, (w > 0 && h > 0) ? w / h : 1.0f};
}

void UiInputHold::Hold(Engine& engine) {
  Camera* camera = engine.mainCamera();
  if (camera && !camera->uiInputEnabled) {
    camera->uiInputEnabled = true;
    turnedOn_ = true;
  }
}

void UiInputHold::Release(Engine& engine) {
  Camera* camera = engine.mainCamera();
  if (camera && turnedOn_) camera->uiInputEnabled = false;
  turnedOn_ = false;
}

}  // namespace engine::ui
