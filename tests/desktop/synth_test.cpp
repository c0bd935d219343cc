// The synthesized effects: every one present, short, audible, free of
// clipping and of clicks at its ends, and no two alike.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::synth::MakeAll;

// Checks the synthesized clips as plain sample data, with no audio device. The first two tests
// look at the finished sound: its length, level and ends, and how the sample count follows the
// rate. The last covers deferral, where DeferSamples must come before MakeAll, and FillDeferred is
// then called until it returns false.
TEST(Synth, NineShortCleanDistinctClips) {
  const auto clips = MakeAll();
  for (size_t i = 0; i < clips.size(); ++i) {
    const engine::AudioClip& clip = *clips[i];
    SCOPED_TRACE(clip.name);
    ASSERT_FALSE(clip.samples.empty());
    const double seconds = static_cast<double>(clip.samples.size()) / clip.sampleRate;
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 1.0);
    double energy = 0;
    for (float s : clip.samples) {
      // Full scale is 1, so a larger sample would clip.
      ASSERT_LE(std::fabs(s), 1.0f);
      energy += s * s;
    }
    // This is the root mean square; a steady sine needs a peak of about 0.07 to reach 0.05.
    EXPECT_GT(std::sqrt(energy / clip.samples.size()), 0.05);  // audible
    EXPECT_LT(std::fabs(clip.samples.front()), 0.05f);         // no click at the start
    EXPECT_LT(std::fabs(clip.samples.back()), 0.05f);          // nor at the end
    // Looking only at earlier clips compares each pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(clips[j]->samples, clip.samples) << clips[j]->name;
    EXPECT_NE(clip.name, clips[(i + 1) % clips.size()]->name);
  }
}

TEST(Synth, RespectsTheSampleRate) {
  const engine::AudioClip slow = engine::synth::Make(engine::synth::Sound::Gem, 11025);
  const engine::AudioClip fast = engine::synth::Make(engine::synth::Sound::Gem, 44100);
  EXPECT_EQ(slow.sampleRate, 11025);
  // The duration must not depend on the rate: 44100 / 11025 = 4 times the samples, with a little
  // room for rounding to whole samples.
  EXPECT_NEAR(static_cast<double>(fast.samples.size()) / slow.samples.size(), 4.0, 0.01);
  // A rate of 0 falls back to the default.
  EXPECT_EQ(engine::synth::Make(engine::synth::Sound::Hop, 0).sampleRate,
            engine::synth::kSampleRate);
}

TEST(Synth, DeferredClipsAreSilentUntilFilledInPlace) {
  engine::synth::DeferSamples();
  const auto clips = MakeAll(11025);
  for (const auto& clip : clips) {
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_EQ(clip->sampleRate, 11025);
  }
  EXPECT_TRUE(engine::synth::FillDeferred(1));
  EXPECT_FALSE(clips[0]->samples.empty()) << "one clip a call, in order";
  EXPECT_TRUE(clips[1]->samples.empty());
  while (engine::synth::FillDeferred(2)) {
  }
  const auto again = MakeAll(11025);
  for (size_t i = 0; i < clips.size(); ++i) {
    // The index doubles as the Sound value, so MakeAll must keep the order of that enum.
    const engine::AudioClip made = engine::synth::Make(static_cast<engine::synth::Sound>(i), 11025);
    SCOPED_TRACE(made.name);
    // Compares the pointers: a second call at the same rate returns the same clip objects.
    EXPECT_EQ(again[i], clips[i]);  // the scene's sources keep theirs
    EXPECT_EQ(clips[i]->name, made.name);
    EXPECT_EQ(clips[i]->samples, made.samples);
  }
  EXPECT_FALSE(engine::synth::FillDeferred());  // nothing left: the clips stay
  EXPECT_EQ(MakeAll(11025)[0]->samples, clips[0]->samples);
}

}  // namespace
