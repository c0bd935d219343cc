// Opening and closing the settings screen. It slides in beside the camera:
// the camera moves 10 units to the left while the screen, its child, moves
// the other way, so the screen stands still in the world and the camera
// pans onto it; closing pans back and frees the screen.
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"
#include "game/settings/sound_controller.h"

namespace game {

namespace {
constexpr Vector3 kScreenPlace{-10, -3.184546f, 1.576948f};  // in the camera's frame
constexpr float kSideX = -10;
constexpr float kSlideSeconds = 0.7f;
}  // namespace

void GameController::LoadSettings() {
  PlaySound("button");
  if (settingsGO || !settingsPrefab) return;
  engine::Camera* camera = engine().mainCamera();
  if (!camera) return;
  MoveGemCountOut();
  engine::GameObject& screen = engine().scene().Instantiate(*settingsPrefab);
  settingsGO = &screen;
  Transform& cameraT = camera->transform();
  screen.transform().SetParent(&cameraT, false);
  screen.transform().SetLocalPosition(kScreenPlace);
  screen.transform().SetRotation(cameraT.rotation());
  if (startGameCollider) startGameCollider->SetActive(false);
  HideMainMenu();
  engine().tweens().MoveLocalX(cameraT, kSideX, kSlideSeconds);
  engine().tweens().MoveLocalX(screen.transform(), 0, kSlideSeconds);
  TraceScreen(engine(), "Settings", true);
}

void GameController::BackFromSettings() {
  MoveGemCountIn();
  if (startGameCollider) startGameCollider->SetActive(true);
  StartSequence("ShowMainMenu", ShowMainMenu());
  if (engine::Camera* camera = engine().mainCamera())
    engine().tweens().MoveLocalX(camera->transform(), 0, kSlideSeconds);
  if (settingsGO) {
    engine().tweens().MoveLocalX(settingsGO->transform(), kSideX, kSlideSeconds).OnComplete([this] {
      DestroySettings();
    });
  }
}

void GameController::DestroySettings() {
  if (!settingsGO) return;
  engine().scene().Destroy(*settingsGO);
  settingsGO = {};
  TraceScreen(engine(), "Settings", false);
}

}  // namespace game
