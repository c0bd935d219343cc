// Sound as data: clips (samples made in code), sources that play them, and
// the listener's volume. A backend mixes what the sources ask for; the
// headless backend only counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1
};

class AudioDevice;

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  // Restarts the clip from its beginning, cutting an earlier play.
  void Play();
  // Plays the clip over whatever this source is playing.
  void PlayOneShot(std::shared_ptr<const AudioClip> other, float volumeScale = 1);
  uint32_t playCount() const { return playCount_; }

 private:
  uint32_t playCount_ = 0;
};

// Implemented by a backend; the default one is silent.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Play(const AudioSource& /*source*/, const AudioClip& /*clip*/, float /*volume*/,
                    bool /*restart*/) {}
};

struct AudioListener {
  float volume = 1;  // 0 mutes everything
};

}  // namespace engine
