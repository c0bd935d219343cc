// The publisher's and the studio's social pages and this game's store page.
// The publisher's pages try the network's app first; if the game is still
// in front half a second later, the web page follows.
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/build_settings.h"
#include "game/settings/sound_controller.h"

namespace game {

namespace {
constexpr float kAppTakeOverSeconds = 0.5f;
}  // namespace

void GameController::FacebookLike() {
  PlaySound("button");
  // Also while the menu is hidden (a like from the shop): the button would
  // come back with the menu, though its like is done.
  if (facebookBtn) {
    engine().scene().Destroy(*facebookBtn);
    facebookBtn = {};
  }
  engine().preferences().SetInt("FacebookLike", 1);
  StartSequence("OpenFacebookPage", OpenFacebookPage());
}

void GameController::TwitterFollow() {
  PlaySound("button");
  StartSequence("OpenTwitterPage", OpenTwitterPage());
}

Sequence GameController::OpenFacebookPage() { return OpenPage(facebookPage, facebookURL); }

Sequence GameController::OpenTwitterPage() { return OpenPage(twitterPage, twitterURL); }

// A pause or a loss of focus since the last look means another app took
// over (perhaps earlier, for something else): the web page is skipped once.
Sequence GameController::OpenPage(const std::string& appLink, const std::string& webAddress) {
  engine().OpenUrl(appLink);
  co_await engine::Wait(kAppTakeOverSeconds);
  if (leftApp) {
    leftApp = false;
    co_return;
  }
  engine().OpenUrl(webAddress);
}

void GameController::FacebookLikeTesoha() {
  PlaySound("button");
  engine().CallActivityMethod(kFacebookTesohaMethod);
}

void GameController::TwitterTesohaFollow() {
  PlaySound("button");
  engine().CallActivityMethod(kTwitterTesohaMethod);
}

void GameController::RateBtn() {
  if (!gameOver) return;
  PlaySound("button");
  switch (engine().platform().kind()) {
    case engine::PlatformKind::Android:
      engine().OpenUrl(androidStoreURL);
      break;
    case engine::PlatformKind::IPhone:
      engine().OpenUrl(iphoneStoreURL);
      break;
    case engine::PlatformKind::Other:
      break;
  }
}

}  // namespace game
