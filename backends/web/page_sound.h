// engine::AudioDevice for a game that runs in a worker: a worker has no
// audio context, so the page plays the sounds (web/sound.js) and this only
// tells it what to play. It keeps the desktop device's voices: each engine
// source owns one voice for Play (a restart cuts its previous play), and
// one-shots take voices from a shared ring of 12 so they overlap. A clip
// goes to the page once, the first time it plays with samples.
#pragma once

#include <cstddef>
#include <span>
#include <unordered_map>

#include "engine/audio/audio.h"

namespace backends::web {

// Where the device's messages go: the page in the game (page_sound_post.cpp),
// a recorder in the tests.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void Clip(int clip, int sampleRate, std::span<const float> samples) = 0;
  virtual void Play(int clip, int voice, float volume) = 0;
};

// Posts to the page through the worker glue's turnrollPost (web build only).
SoundSink& PagePost();

class PageSound final : public engine::AudioDevice {
 public:
  static constexpr int kOneShotVoices = 12;  // voices 0..11; the sources' own follow

  explicit PageSound(SoundSink& sink);
  void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
            bool restart) override;

 private:
  struct SentClip {
    int id;
    const float* samples;  // what was sent: other samples in the same clip go again
    size_t count;
  };
  int ClipId(const engine::AudioClip& clip);

  SoundSink& sink_;
  std::unordered_map<const engine::AudioClip*, SentClip> clips_;
  std::unordered_map<const engine::AudioSource*, int> voices_;
  int nextClip_ = 0;
  int nextVoice_ = kOneShotVoices;
  int nextOneShot_ = 0;
};

}  // namespace backends::web
