// Opening and closing the shop: it slides in beside the camera from the
// main menu and out again, and is destroyed when its closing slide ends.
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/shop_scene.h"
#include "game/screens/screen_events.h"
#include "game/settings/sound_controller.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 0.7f;
constexpr float kAside = -10;  // local x of the shop before it slides in, and of the camera after
}  // namespace

void GameController::LoadShop() {
  PlaySound("button");
  if (shopGO || !shopPrefab) return;
  engine::Camera* camera = engine().mainCamera();
  if (!camera) return;
  Transform& cameraTransform = camera->transform();
  shopGO = &engine().scene().Instantiate(*shopPrefab);
  Transform& shop = shopGO->transform();
  shop.SetParent(&cameraTransform, false);
  shop.SetLocalPosition({kAside, kShopPlace.y, kShopPlace.z});
  shop.SetRotation(cameraTransform.rotation());
  if (startGameCollider) startGameCollider->SetActive(false);
  HideMainMenu();
  engine().tweens().MoveLocalX(cameraTransform, kAside, kSlideSeconds);
  engine().tweens().MoveLocalX(shop, 0, kSlideSeconds);
  TraceScreen(engine(), "Shop", true);
}

void GameController::BackFromShop(int count) {
  if (startGameCollider) startGameCollider->SetActive(true);
  StartSequence("ShowMainMenu", ShowMainMenu());
  if (engine::Camera* camera = engine().mainCamera()) {
    engine().tweens().MoveLocalX(camera->transform(), 0, kSlideSeconds);
  }
  if (shopGO) {
    engine().tweens().MoveLocalX(shopGO->transform(), kAside, kSlideSeconds).OnComplete([this] {
      DestroyShop();
    });
  }
  unlockedItems = count;
  TraceScreen(engine(), "Shop", false);
}

void GameController::DestroyShop() {
  if (shopGO) engine().scene().Destroy(*shopGO);
  shopGO = {};
}

}  // namespace game
