// Opening and closing the shop: it slides in beside the camera from the
// main menu and out again, and is destroyed when its closing slide ends.
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"

namespace game {

void GameController::LoadShop() {
  PlaySound("button");
  if (shopGO || !shopPrefab) return;
  if (engine::GameObject* shop = OpenSideScreen(*shopPrefab)) {
    shopGO = shop;
    TraceScreen(engine(), "Shop", true);
  }
}

void GameController::BackFromShop(int count) {
  CloseSideScreen(shopGO.get(), &GameController::DestroyShop);
  unlockedItems = count;
  TraceScreen(engine(), "Shop", false);
}

void GameController::DestroyShop() {
  if (shopGO) engine().scene().Destroy(*shopGO);
  shopGO = {};
}

}  // namespace game
