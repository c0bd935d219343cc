// The shop and the settings screen open and close alike: the screen is made
// a child of the camera beside it, and the camera moves onto it while the
// screen moves the other way, so the screen stands still in the world and
// the camera pans; closing pans back and frees the screen at the end.
#include "game/play/game_controller.h"
#include "game/scene/ui_palette.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 0.7f;
}  // namespace

engine::GameObject* GameController::OpenSideScreen(const engine::Template& prefab) {
  engine::Camera* camera = engine().mainCamera();
  if (!camera) return nullptr;
  Transform& cameraTransform = camera->transform();
  engine::GameObject& screen = engine().scene().Instantiate(prefab);
  Transform& place = screen.transform();
  place.SetParent(&cameraTransform, false);
  place.SetLocalPosition({kSideScreenAside, kSideScreenPlace.y, kSideScreenPlace.z});
  place.SetRotation(cameraTransform.rotation());
  if (startGameCollider) startGameCollider->SetActive(false);
  HideMainMenu();
  // Both with one ease, so the screen stands still in the world.
  engine()
      .tweens()
      .MoveLocalX(cameraTransform, kSideScreenAside, kSlideSeconds)
      .SetEase(CameraEase());
  engine().tweens().MoveLocalX(place, 0, kSlideSeconds).SetEase(CameraEase());
  return &screen;
}

void GameController::CloseSideScreen(engine::GameObject* screen,
                                     void (GameController::*destroy)()) {
  if (startGameCollider) startGameCollider->SetActive(true);
  StartSequence("ShowMainMenu", ShowMainMenu());
  if (engine::Camera* camera = engine().mainCamera())
    engine().tweens().MoveLocalX(camera->transform(), 0, kSlideSeconds).SetEase(CameraEase());
  if (screen) {
    engine()
        .tweens()
        .MoveLocalX(screen->transform(), kSideScreenAside, kSlideSeconds)
        .SetEase(CameraEase())
        .OnComplete([this, destroy] { (this->*destroy)(); });
  }
}

}  // namespace game
