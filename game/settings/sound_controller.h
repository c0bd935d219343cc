// Every sound effect of the game, played by name.
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace game {

class SoundController : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> moveSound, gemSound, failSound, changeColorSound, startGameSound,
      buttonSound, purchaseSound, errorSound, equipSound;

  // Names outside the nine known ones play nothing.
  void PlaySound(const char* soundName);
};

}  // namespace game
