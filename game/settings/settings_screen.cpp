// Opening and closing the settings screen: it slides in beside the camera
// like the shop, with the gem counter moved out of view while it is open.
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"

namespace game {

void GameController::LoadSettings() {
  PlaySound("button");
  if (settingsGO || !settingsPrefab || !engine().mainCamera()) return;
  MoveGemCountOut();
  settingsGO = OpenSideScreen(*settingsPrefab);
  TraceScreen(engine(), "Settings", true);
}

void GameController::BackFromSettings() {
  MoveGemCountIn();
  CloseSideScreen(settingsGO.get(), &GameController::DestroySettings);
}

void GameController::DestroySettings() {
  if (!settingsGO) return;
  engine().scene().Destroy(*settingsGO);
  settingsGO = {};
  TraceScreen(engine(), "Settings", false);
}

}  // namespace game
