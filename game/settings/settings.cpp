#include "game/settings/settings.h"

#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/settings/sound_controller.h"
#include "sdk/publisher_sdk.h"

namespace game {

namespace {
constexpr const char* kAndroidStoreScheme = "market://details?id=";
constexpr int kSwitchedOnBuzzMs = 20;
}  // namespace

std::string Settings::AndroidStoreAddress(const std::string& appId) {
  return kAndroidStoreScheme + appId;
}

void Settings::Start() {
  engine::Scene& scene = engine().scene();
  if (auto* o = scene.FindWithTag(tags::kGameController)) gameC = o->GetComponent<GameController>();
  if (auto* o = scene.FindWithTag(tags::kSoundController))
    soundC = o->GetComponent<SoundController>();
  if (gameC) gameC->StartSequence("CheckChinese", gameC->CheckChinese());
  if (engine().preferences().GetInt("Volume", 1) == 0 && volumeGO) volumeGO->SetActive(false);
  ShowComfort();
}

void Settings::ShowComfort() {
  if (!gameC) return;
  if (reduceMotionGO) reduceMotionGO->SetActive(gameC->ReducedMotion());
  if (vibrationGO) vibrationGO->SetActive(gameC->comfort.haptics);
}

// The switch shows what is in effect; once pressed it is the player's own
// choice and no longer follows the device's wish.
void Settings::ReduceMotionBtn() {
  PlaySound("button");
  if (!gameC) return;
  gameC->comfort.motion =
      gameC->ReducedMotion() ? ComfortOptions::Motion::Full : ComfortOptions::Motion::Reduced;
  gameC->SaveComfort();
  ShowComfort();
}

// A buzz says it is on.
void Settings::VibrationBtn() {
  PlaySound("button");
  if (!gameC) return;
  gameC->comfort.haptics = !gameC->comfort.haptics;
  gameC->SaveComfort();
  gameC->Buzz(kSwitchedOnBuzzMs);
  ShowComfort();
}

void Settings::PlaySound(const char* name) {
  if (soundC) soundC->PlaySound(name);
}

void Settings::BackBtnPressed() {
  PlaySound("button");
  if (gameC) gameC->BackFromSettings();
}

// The click comes after the switch: muting is silent, unmuting is heard.
void Settings::MuteUnMute() {
  if (gameC) {
    const bool on = gameC->SoundOnOff();
    if (volumeGO) volumeGO->SetActive(on);
  }
  PlaySound("button");
}

void Settings::ResetTutorialBtnPressed() {
  PlaySound("button");
  if (gameC && gameC->showTutorial == 0) gameC->SetupTutorial();
}

void Settings::GDPRButtonPressed() {
  PlaySound("button");
  sdk::PublisherSdk::privacy().ShowPrivacyForm();
}

// The controller plays the click itself.
void Settings::FacebookTesoha() {
  if (gameC) gameC->FacebookLikeTesoha();
}

// A click of its own before the controller's: two sound together.
void Settings::TwitterTesoha() {
  PlaySound("button");
  if (gameC) gameC->TwitterTesohaFollow();
}

void Settings::HoplinBtn() { OpenStorePage(hoplinAndroidId, hoplinIphoneURL); }

void Settings::StrabonBtn() { OpenStorePage(strabonAndroidId, strabonIphoneURL); }

void Settings::OpenStorePage(const std::string& androidId, const std::string& iphoneURL) {
  PlaySound("button");
  switch (engine().platform().kind()) {
    case engine::PlatformKind::Android:
      engine().OpenUrl(AndroidStoreAddress(androidId));
      break;
    case engine::PlatformKind::IPhone:
      engine().OpenUrl(iphoneURL);
      break;
    case engine::PlatformKind::Other:
      break;
  }
}

}  // namespace game
