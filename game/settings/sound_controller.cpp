/*
 * Plays effects by looking their name up in one table, which gives the audio source, the way to
 * play it and its volume scale. The game controller's sound switch works on the listener's volume
 * instead, so PlaySound runs the same whether muted or not.
 */
#include "game/settings/sound_controller.h"

#include <cstring>

#include "game/play/game_controller.h"

namespace game {

namespace {
// Restart begins the source's clip again; OneShot lays a new copy over those still sounding.
enum class How { Restart, OneShot };
struct Effect {
  const char* name;
  // A pointer to member, so one constant table serves whichever controller plays.
  engine::Ref<engine::AudioSource> SoundController::*source;
  How how;
  float volumeScale;
};
constexpr Effect kEffects[] = {
    {"moveSound", &SoundController::moveSound, How::Restart, 1},
    {"gemSound", &SoundController::gemSound, How::OneShot, 1.5f},
    {"failSound", &SoundController::failSound, How::OneShot, 1},
    {"changeColorSound", &SoundController::changeColorSound, How::OneShot, 1},
    {"startGame", &SoundController::startGameSound, How::OneShot, 1},
    {"button", &SoundController::buttonSound, How::OneShot, 1},
    {"purchase", &SoundController::purchaseSound, How::OneShot, 1},
    {"error", &SoundController::errorSound, How::OneShot, 1},
    {"equip", &SoundController::equipSound, How::OneShot, 1},
};
}  // namespace

void SoundController::PlaySound(const char* soundName) {
  if (!soundName) return;
  for (const Effect& effect : kEffects) {
    if (std::strcmp(effect.name, soundName) != 0) continue;
    // Comes before the source is checked, so a known name is traced even with no source to play.
    if (auto e = engine().trace().Event("sound")) e.Str("name", effect.name);
    engine::AudioSource* source = (this->*effect.source).get();
    if (!source) return;
    if (effect.how == How::Restart) {
      source->Play();
    } else {
      source->PlayOneShot(source->clip, effect.volumeScale);
    }
    return;
  }
}

bool GameController::SoundOnOff() {
  volumeOn = !volumeOn;
  engine().listener().volume = volumeOn ? 1.0f : 0.0f;
  engine().preferences().SetInt("Volume", volumeOn ? 1 : 0);
  return volumeOn;
}

}  // namespace game
