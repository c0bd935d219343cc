// The game's nine sound effects, made from oscillators and envelopes at
// start-up: no sound files to ship, and the same clips on every platform.
// Pure sample generation; a backend plays the clips.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio.h"

namespace engine::synth {

enum class Sound { Hop, Gem, Fall, ThemeSweep, StartJingle, Button, Purchase, Error, Equip };
inline constexpr int kSoundCount = 9;
inline constexpr int kSampleRate = 22050;  // plenty for short effects, half the work

AudioClip Make(Sound sound, int sampleRate = kSampleRate);
// All nine, in the order of the Sound enumeration; made on the first call
// (from any thread), the same clips after.
std::array<std::shared_ptr<const AudioClip>, kSoundCount> MakeAll(int sampleRate = kSampleRate);
// For a front end whose first frame should not wait for the synthesis (the
// web's): the next clips MakeAll makes are handed out empty, silent where
// played, until FillDeferred() makes their samples in place, the same clips,
// up to `most` clips a call (a task each); true while some are left.
void DeferSamples();
bool FillDeferred(int most = kSoundCount);

}  // namespace engine::synth
