// Sharing a screenshot of the score: the frame as drawn at the end of the
// frame of the tap, with a sentence that carries the shown points and this
// game's store page. What the share sheet makes of it is not looked at.
#include <string>

#include "game/play/game_controller.h"

namespace game {

namespace {
constexpr const char* kShareFileName = "screenShot";
}  // namespace

void GameController::ShareScore() {
  PlaySound("button");
  StartSequence("CaptureScreenShot", CaptureScreenShot());
}

Sequence GameController::CaptureScreenShot() {
  co_await engine::EndOfFrame();
  engine::ScreenCapture image = engine().CaptureScreen();
  const std::string points = std::to_string(shownPoints());
  // Neither phone: one space, so the sentence ends in two.
  std::string store = " ";
  switch (engine().platform().kind()) {
    case engine::PlatformKind::Android:
      store = androidStoreWebURL;
      break;
    case engine::PlatformKind::IPhone:
      store = iphoneStoreURL;
      break;
    case engine::PlatformKind::Other:
      break;
  }
  const engine::Localization& words = engine().localization();
  const std::string message =
      words.Get("SHARE_TEXT1") + " " + points + " " + words.Get("SHARE_TEXT2") + " " + store;
  engine().ShareImage(std::move(image), kShareFileName, message, "");
}

}  // namespace game
