// The settings screen's controller: each button of the screen runs one of
// its operations. It keeps no state of its own: the sound switch lives on
// the game controller and in "Volume", the tutorial flag in "ShowTutorial",
// the comfort switches on the controller and in their own file.
#pragma once

#include <string>

#include "engine/engine.h"

namespace game {

class GameController;
class SoundController;

class Settings : public engine::Component {
 public:
  engine::Ref<GameController> gameC;
  engine::Ref<SoundController> soundC;
  engine::ObjectRef volumeGO;  // the sound-on mark of the mute button
  // The "on" faces of the comfort switches; no vibration switch where the
  // device cannot buzz.
  engine::ObjectRef reduceMotionGO, vibrationGO;

  // The sibling games in the two stores, from the build settings.
  std::string hoplinAndroidId, hoplinIphoneURL;
  std::string strabonAndroidId, strabonIphoneURL;

  void Start() override;

  void BackBtnPressed();
  void MuteUnMute();
  void ReduceMotionBtn();
  void VibrationBtn();
  void ResetTutorialBtnPressed();
  void GDPRButtonPressed();
  void FacebookTesoha();
  void TwitterTesoha();
  void HoplinBtn();
  void StrabonBtn();

  // The Android store's address of the app with this id.
  static std::string AndroidStoreAddress(const std::string& appId);

 private:
  void PlaySound(const char* name);
  void ShowComfort();
  void OpenStorePage(const std::string& androidId, const std::string& iphoneURL);
};

}  // namespace game
