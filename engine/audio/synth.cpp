#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine::synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A note: frequency glides from `from` to `to` (Hz) over its length; the
// envelope is a short attack and an exponential decay, which keeps clicks out.
struct Note {
  float start;     // seconds into the clip
  float seconds;   // length
  float from, to;  // Hz
  float gain;
  float decay;        // larger is shorter
  float square = 0;   // 0 sine .. 1 square-ish (odd harmonics)
  float vibrato = 0;  // Hz of a slight pitch wobble
};

class Writer {
 public:
  Writer(AudioClip& clip, float seconds) : clip_(clip) {
    clip_.samples.assign(static_cast<size_t>(seconds * static_cast<float>(clip.sampleRate)) + 1, 0);
  }

  void Add(const Note& n) {
    const float rate = static_cast<float>(clip_.sampleRate);
    const size_t first = static_cast<size_t>(n.start * rate);
    const size_t count = static_cast<size_t>(n.seconds * rate);
    float phase = 0;
    for (size_t i = 0; i < count && first + i < clip_.samples.size(); ++i) {
      const float t = static_cast<float>(i) / rate;
      const float k = t / n.seconds;
      float f = n.from + (n.to - n.from) * k;
      if (n.vibrato > 0) f *= 1 + 0.01f * std::sin(kTwoPi * n.vibrato * t);
      phase += kTwoPi * f / rate;
      float v = std::sin(phase);
      if (n.square > 0) v += n.square * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
      const float attack = std::min(1.0f, t / 0.004f);
      const float release = std::min(1.0f, (n.seconds - t) / 0.01f);
      clip_.samples[first + i] += n.gain * v * attack * release * std::exp(-n.decay * t);
    }
  }

  // Filtered noise burst (for the fall's rumble and the cash register).
  void Noise(float start, float seconds, float gain, float decay, uint32_t seed) {
    const float rate = static_cast<float>(clip_.sampleRate);
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(seconds * rate);
    float low = 0;
    for (size_t i = 0; i < count && first + i < clip_.samples.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1;
      low += 0.2f * (white - low);
      const float t = static_cast<float>(i) / rate;
      clip_.samples[first + i] += gain * low * std::exp(-decay * t) * std::min(1.0f, t / 0.003f);
    }
  }

  void Finish() {
    float peak = 0;
    for (float s : clip_.samples) peak = std::max(peak, std::fabs(s));
    // Normalise to a common loudness, leaving headroom for overlapping plays.
    const float scale = peak > 0 ? 0.7f / peak : 0;
    for (float& s : clip_.samples) s *= scale;
  }

 private:
  AudioClip& clip_;
};

}  // namespace

AudioClip Make(Sound sound, int sampleRate) {
  AudioClip clip;
  clip.sampleRate = sampleRate > 0 ? sampleRate : kSampleRate;
  // Pitches from one major scale so the effects sit well together.
  constexpr float C5 = 523.25f, E5 = 659.25f, G5 = 783.99f, C6 = 1046.5f, E6 = 1318.5f,
                  G6 = 1568.0f, A4 = 440.0f;
  switch (sound) {
    case Sound::Hop: {
      clip.name = "hop";
      Writer w(clip, 0.09f);
      w.Add({0, 0.09f, 520, 880, 1, 30});
      w.Finish();
      break;
    }
    case Sound::Gem: {
      clip.name = "gem";
      Writer w(clip, 0.45f);
      w.Add({0, 0.45f, E6, E6, 1, 9});
      w.Add({0.06f, 0.39f, G6 * 1.5f, G6 * 1.5f, 0.6f, 10});
      w.Add({0, 0.45f, E6 * 2, E6 * 2, 0.2f, 14});
      w.Finish();
      break;
    }
    case Sound::Fall: {
      clip.name = "fall";
      Writer w(clip, 0.7f);
      w.Add({0, 0.7f, 440, 90, 1, 3, 0.5f, 6});
      w.Noise(0, 0.7f, 0.3f, 5, 7);
      w.Finish();
      break;
    }
    case Sound::ThemeSweep: {
      clip.name = "theme";
      Writer w(clip, 0.6f);
      w.Add({0, 0.6f, 300, 1200, 0.8f, 4, 0.3f});
      w.Add({0, 0.6f, 450, 1800, 0.4f, 4});
      w.Finish();
      break;
    }
    case Sound::StartJingle: {
      clip.name = "start";
      Writer w(clip, 0.6f);
      const float notes[] = {C5, E5, G5, C6};
      for (int i = 0; i < 4; ++i) {
        const float at = 0.08f * static_cast<float>(i);
        w.Add({at, 0.6f - at, notes[i], notes[i], 0.8f, i == 3 ? 5.0f : 14.0f, 0.25f});
      }
      w.Finish();
      break;
    }
    case Sound::Button: {
      clip.name = "button";
      Writer w(clip, 0.05f);
      w.Add({0, 0.05f, 1400, 1100, 1, 70});
      w.Finish();
      break;
    }
    case Sound::Purchase: {
      clip.name = "purchase";
      Writer w(clip, 0.55f);
      w.Noise(0, 0.06f, 0.6f, 40, 3);
      w.Add({0.05f, 0.5f, C6, C6, 0.8f, 7});
      w.Add({0.12f, 0.43f, E6, E6, 0.8f, 7});
      w.Add({0.12f, 0.43f, G6, G6, 0.4f, 8});
      w.Finish();
      break;
    }
    case Sound::Error: {
      clip.name = "error";
      Writer w(clip, 0.3f);
      w.Add({0, 0.13f, A4 / 2, A4 / 2, 1, 4, 1});
      w.Add({0.15f, 0.15f, A4 / 2.2f, A4 / 2.2f, 1, 4, 1});
      w.Finish();
      break;
    }
    case Sound::Equip: {
      clip.name = "equip";
      Writer w(clip, 0.12f);
      w.Add({0, 0.05f, 900, 900, 1, 50});
      w.Add({0.05f, 0.07f, 1350, 1350, 1, 45});
      w.Finish();
      break;
    }
  }
  return clip;
}

namespace {

// Made once and shared: the clips never change, every engine of the run
// plays the same ones, and the desktop game makes them while its window
// opens instead of while its scene is built.
struct Made {
  std::mutex mutex;
  int rate = 0;
  bool defer = false;  // the next set is made empty
  bool empty = false;  // this set waits for its samples
  int filled = 0;      // of the set waiting, in order
  std::array<std::shared_ptr<AudioClip>, kSoundCount> clips;
};
Made& TheMade() {
  static Made made;
  return made;
}

}  // namespace

std::array<std::shared_ptr<const AudioClip>, kSoundCount> MakeAll(int sampleRate) {
  Made& made = TheMade();
  const std::lock_guard<std::mutex> lock(made.mutex);
  if (made.rate != sampleRate) {
    made.empty = made.defer;
    made.defer = false;
    made.filled = 0;
    for (int i = 0; i < kSoundCount; ++i) {
      AudioClip clip;
      if (made.empty) {
        clip.sampleRate = sampleRate;
      } else {
        clip = Make(static_cast<Sound>(i), sampleRate);
      }
      made.clips[static_cast<size_t>(i)] = std::make_shared<AudioClip>(std::move(clip));
    }
    made.rate = sampleRate;
  }
  std::array<std::shared_ptr<const AudioClip>, kSoundCount> clips;
  std::copy(made.clips.begin(), made.clips.end(), clips.begin());
  return clips;
}

void DeferSamples() {
  Made& made = TheMade();
  const std::lock_guard<std::mutex> lock(made.mutex);
  made.defer = true;
}

bool FillDeferred(int most) {
  Made& made = TheMade();
  const std::lock_guard<std::mutex> lock(made.mutex);
  made.defer = false;
  if (!made.empty) return false;
  for (; made.filled < kSoundCount && most > 0; ++made.filled, --most) {
    *made.clips[static_cast<size_t>(made.filled)] =
        Make(static_cast<Sound>(made.filled), made.rate);
  }
  made.empty = made.filled < kSoundCount;
  return made.empty;
}

}  // namespace engine::synth
