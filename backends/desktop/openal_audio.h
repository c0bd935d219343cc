// engine::AudioDevice on OpenAL. Each clip becomes one AL buffer the first
// time it plays. Each engine source owns one AL voice for Play (a restart
// cuts the previous play); one-shots take voices from a shared ring so they
// overlap. Without a sound device this stays silent after one log line.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"

namespace backends::desktop {

class OpenALAudio final : public engine::AudioDevice {
 public:
  using LogFn = std::function<void(std::string_view)>;
  explicit OpenALAudio(LogFn log);
  ~OpenALAudio() override;
  OpenALAudio(const OpenALAudio&) = delete;
  OpenALAudio& operator=(const OpenALAudio&) = delete;

  bool available() const { return context_ != nullptr; }
  void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
            bool restart) override;

 private:
  unsigned BufferFor(const engine::AudioClip& clip);

  static constexpr int kOneShotVoices = 12;
  void* device_ = nullptr;   // ALCdevice*, kept opaque so AL's headers stay here
  void* context_ = nullptr;  // ALCcontext*
  std::unordered_map<const engine::AudioClip*, unsigned> buffers_;
  std::unordered_map<const engine::AudioSource*, unsigned> voices_;
  std::vector<unsigned> oneShots_;
  size_t nextOneShot_ = 0;
};

}  // namespace backends::desktop
