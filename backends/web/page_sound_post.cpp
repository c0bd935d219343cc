// PageSound's messages to the page, through turnrollPost (worker.js). A
// clip's samples are copied out of the heap, clamped as the desktop's
// 16-bit buffers clamp them, and the copy's buffer is handed over, not
// copied again.
#include <emscripten/emscripten.h>

#include "backends/web/page_sound.h"

namespace {

// Left unformatted: clang-format would mangle the JavaScript.
// clang-format off
EM_JS(void, turnroll_post_sound_clip, (int clip, int rate, const float* samples, int count), {
  var copy = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
  for (var i = 0; i < count; i++) {
    var s = copy[i];
    copy[i] = s > 1 ? 1 : s < -1 ? -1 : s === s ? s : 0;
  }
  turnrollPost({type: "sound-clip", clip: clip, rate: rate, samples: copy}, [copy.buffer]);
});

EM_JS(void, turnroll_post_sound_play, (int clip, int voice, float volume), {
  turnrollPost({type: "sound-play", clip: clip, voice: voice, volume: volume}, []);
});
// clang-format on

class PostToPage final : public backends::web::SoundSink {
 public:
  void Clip(int clip, int sampleRate, std::span<const float> samples) override {
    turnroll_post_sound_clip(clip, sampleRate, samples.data(), static_cast<int>(samples.size()));
  }
  void Play(int clip, int voice, float volume) override {
    turnroll_post_sound_play(clip, voice, volume);
  }
};

}  // namespace

namespace backends::web {

SoundSink& PagePost() {
  static PostToPage post;
  return post;
}

}  // namespace backends::web
