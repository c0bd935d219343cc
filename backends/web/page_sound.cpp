#include "backends/web/page_sound.h"

#include <algorithm>

namespace backends::web {

// The game has nine clips and a handful of sources: room for them up front,
// so the first plays of a round do not rehash.
PageSound::PageSound(SoundSink& sink) : sink_(sink) {
  clips_.reserve(16);
  voices_.reserve(16);
}

int PageSound::ClipId(const engine::AudioClip& clip) {
  auto it = clips_.find(&clip);
  if (it == clips_.end()) {
    it = clips_.emplace(&clip, SentClip{nextClip_++, nullptr, 0}).first;
  }
  SentClip& sent = it->second;
  if (sent.samples != clip.samples.data() || sent.count != clip.samples.size()) {
    sink_.Clip(sent.id, clip.sampleRate, clip.samples);
    sent.samples = clip.samples.data();
    sent.count = clip.samples.size();
  }
  return sent.id;
}

void PageSound::Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
                     bool restart) {
  // 0 mutes: nothing is sent. Written so that NaN mutes too: the page's
  // gain would refuse it.
  if (clip.samples.empty() || !(volume > 0)) return;
  const int id = ClipId(clip);
  int voice = 0;
  if (restart) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) it = voices_.emplace(&source, nextVoice_++).first;
    voice = it->second;
  } else {
    voice = nextOneShot_;
    nextOneShot_ = (nextOneShot_ + 1) % kOneShotVoices;
  }
  sink_.Play(id, voice, std::min(volume, 1.0f));
}

}  // namespace backends::web
