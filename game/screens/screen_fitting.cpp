// Screen elements pinned to corners, and the Chinese font for the labels.
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/screens/anchor_to_position.h"

namespace game {

// Screen y counts up from the bottom, so the top left of a 390 x 844 screen is (0, 844), at depth
// 1.
void AnchorToPosition::PinOnce() {
  engine::Camera* camera = engine().mainCamera();
  if (!camera) return;
  const float width = static_cast<float>(engine().platform().screenWidth());
  const float height = static_cast<float>(engine().platform().screenHeight());
  const Vector3 corner{anchorLeft ? 0 : width, anchorTop ? height : 0, 1};
  transform().SetPosition(camera->ScreenToWorldPoint(corner, width, height));
}

engine::Sequence AnchorToPosition::Align() {
  PinOnce();
  co_await engine::Wait(0.1f);
  PinOnce();
}

// The frame's wait lets labels activated by the caller be found. Inactive ones are missed, so
// callers start this again after showing more.
Sequence GameController::CheckChinese() {
  co_await engine::NextFrame();
  if (engine().localization().currentLanguage() != "Chinese" || !chineseFont) co_return;
  // The shared buffer is filled, used and cleared without suspending in between.
  scratch_.clear();
  engine().scene().FindAllActiveWithTag(tags::kTextLabel, scratch_);
  for (engine::GameObject* label : scratch_) {
    if (auto* text = label->GetComponent<engine::TextMesh>()) text->font = chineseFont;
  }
  scratch_.clear();
}

}  // namespace game
