// The comfort switches on the controller: kept in their own file, read at
// start, written when the settings screen changes one.
#include <vector>

#include "engine/storage/durable_file.h"
#include "game/play/game_controller.h"
#include "game/scene/track_geometry.h"

namespace game {

namespace {
constexpr size_t kMostBytes = 4096;  // two short lines; anything longer is no such file
// How much of the fall's tilt is kept when motion is reduced.
constexpr float kReducedTiltShare = 0.4f;
constexpr Vector3 kFallRotation{26, 0, 0};
}  // namespace

void GameController::LoadComfort() {
  comfort = {};
  if (comfortFile.empty()) return;
  std::vector<uint8_t> bytes;
  std::string error;
  const auto read = engine::durable::ReadFile(comfortFile, kMostBytes, bytes, error);
  if (read == engine::durable::ReadStatus::kMissing) return;
  if (read != engine::durable::ReadStatus::kRead) {
    engine().Log("comfort: cannot read " + comfortFile + " (" + error + "); defaults are used");
    return;
  }
  std::vector<std::string> problems;
  comfort =
      ParseComfortOptions({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &problems);
  for (const std::string& problem : problems)
    engine().Log("comfort: " + comfortFile + ": " + problem + "; its default is used");
}

void GameController::SaveComfort() {
  if (comfortFile.empty()) return;
  std::string error;
  if (!engine::durable::ReplaceFile(comfortFile, FormatComfortOptions(comfort), error))
    engine().Log("comfort: cannot save " + comfortFile + " (" + error +
                 "); the switches are kept for this run");
}

bool GameController::HapticsOffered() const { return engine().platform().CanVibrate(); }

bool GameController::ReducedMotion() const {
  switch (comfort.motion) {
    case ComfortOptions::Motion::Reduced:
      return true;
    case ComfortOptions::Motion::Full:
      return false;
    case ComfortOptions::Motion::System:
      break;
  }
  return engine().platform().PrefersReducedMotion();
}

void GameController::Buzz(int milliseconds) {
  if (comfort.haptics && HapticsOffered()) engine().platform().Vibrate(milliseconds);
}

engine::Ease GameController::CameraEase() const {
  return ReducedMotion() ? engine::Ease::InOutSine : engine::kDefaultEase;
}

Vector3 GameController::CameraFallRotation() const {
  if (!ReducedMotion()) return kFallRotation;
  const Vector3 play = geometry::kCameraRotation;
  return play + (kFallRotation - play) * kReducedTiltShare;
}

}  // namespace game
