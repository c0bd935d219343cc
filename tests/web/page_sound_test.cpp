// The web's sound device as the page hears it: which clips it is sent and
// which voice each play takes, written down as the messages' text.
#include "backends/web/page_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/allocation_counter.h"

namespace {

using backends::web::PageSound;
using engine::AudioClip;
using engine::AudioSource;

// Turns each message into one line of text in a single list, so a test checks the order of clips
// and plays together as well as their content.
class Recorder final : public backends::web::SoundSink {
 public:
  std::vector<std::string> said;
  void Clip(int clip, int sampleRate, std::span<const float> samples) override {
    std::string line = "clip " + std::to_string(clip) + " at " + std::to_string(sampleRate) + ":";
    for (float s : samples) {
      line += ' ';
      // Samples are written in rounded hundredths, so -0.25 becomes "-25" and small float errors
      // cannot fail a comparison.
      line += std::to_string(static_cast<int>(std::lround(s * 100)));
    }
    said.push_back(line);
  }
  void Play(int clip, int voice, float volume) override {
    said.push_back("play " + std::to_string(clip) + " on " + std::to_string(voice) + " at " +
                   std::to_string(static_cast<int>(std::lround(volume * 100))) + "%");
  }
  // Leaves the list empty, so the next call returns only what was said in between.
  std::vector<std::string> Take() { return std::exchange(said, {}); }
};

AudioClip Clip(std::vector<float> samples, int rate = 22050) {
  return AudioClip{"", rate, std::move(samples)};
}

class PageSoundTest : public ::testing::Test {
 protected:
  // Must stay declared before the device, which is constructed with a reference to it.
  Recorder page;
  PageSound sound{page};
  AudioSource ball, button;
  AudioClip hop = Clip({0.5f, -0.25f}), gem = Clip({1}, 44100);
};

using Said = std::vector<std::string>;

// Clip ids follow the order of first sending: hop is 0, gem is 1. With the last argument true, a
// source keeps one voice whatever clip it plays: ball 12, button 13, numbered after the ring's 0
// to 11.
TEST_F(PageSoundTest, AClipGoesOnceBeforeItsFirstPlayAndEachSourceRestartsOnItsOwnVoice) {
  sound.Play(ball, hop, 1, true);
  sound.Play(ball, hop, 0.5f, true);
  sound.Play(button, gem, 1, true);
  sound.Play(button, hop, 1, true);
  sound.Play(ball, gem, 1, true);
  EXPECT_EQ(page.Take(),
            (Said{"clip 0 at 22050: 50 -25", "play 0 on 12 at 100%", "play 0 on 12 at 50%",
                  "clip 1 at 44100: 100", "play 1 on 13 at 100%", "play 0 on 13 at 100%",
                  "play 1 on 12 at 100%"}));
}

TEST_F(PageSoundTest, OneShotsTakeTheRingsTwelveVoicesInTurnAndLeaveTheSourcesOwn) {
  sound.Play(ball, hop, 1, true);
  // Drops the clip message and the first play, so the expected list starts with the one-shots.
  page.Take();
  Said expected;
  // Fourteen plays overrun the ring by two: i = 12 and i = 13 come back to voices 0 and 1.
  for (int i = 0; i < 14; ++i) {
    sound.Play(i % 2 ? ball : button, hop, 1, false);
    expected.push_back("play 0 on " + std::to_string(i % PageSound::kOneShotVoices) + " at 100%");
  }
  sound.Play(ball, hop, 1, true);
  expected.push_back("play 0 on 12 at 100%");
  EXPECT_EQ(page.Take(), expected);
}

// A silent play sends not even its clip. NaN counts as silent, while 4 and infinity are cut to
// 100%.
TEST_F(PageSoundTest, TheVolumeIsAtMostOneAndAtZeroOrBelowNothingIsSent) {
  struct Case {
    float volume;
    Said said;
  };
  const Case cases[] = {
      {0.25f, {"clip 0 at 22050: 50 -25", "play 0 on 0 at 25%"}},
      {1, {"clip 0 at 22050: 50 -25", "play 0 on 0 at 100%"}},
      {4, {"clip 0 at 22050: 50 -25", "play 0 on 0 at 100%"}},
      {INFINITY, {"clip 0 at 22050: 50 -25", "play 0 on 0 at 100%"}},
      {0, {}},
      {-1, {}},
      {NAN, {}},
  };
  for (const Case& c : cases) {
    // A new device for each case has sent nothing yet, so the clip message and voice 0 are
    // expected every time.
    Recorder fresh;
    PageSound device(fresh);
    device.Play(ball, hop, c.volume, false);
    EXPECT_EQ(fresh.Take(), c.said) << "at volume " << c.volume;
  }
}

// The web's clips are handed out empty and filled after the first frame.
TEST_F(PageSoundTest, AClipPlayedEmptyIsNotSentAndGoesOnceItHasSamples) {
  AudioClip later = Clip({});
  sound.Play(ball, later, 1, true);
  // Covers the one-shot path too. The clip still gets id 0 later, so plays of an empty clip use up
  // no id.
  sound.Play(ball, later, 1, false);
  EXPECT_EQ(page.Take(), Said{});
  later.samples = {0.75f};
  sound.Play(ball, later, 1, true);
  sound.Play(ball, later, 1, true);
  EXPECT_EQ(page.Take(),
            (Said{"clip 0 at 22050: 75", "play 0 on 12 at 100%", "play 0 on 12 at 100%"}));
}

TEST_F(PageSoundTest, AClipWhoseSamplesWereReplacedGoesAgainUnderItsId) {
  sound.Play(ball, hop, 1, true);
  sound.Play(ball, gem, 1, true);
  page.Take();
  hop.samples = {0.1f, 0.2f, 0.3f};
  sound.Play(ball, hop, 1, true);
  // Gem is unchanged, so only its play is expected, with no second clip message.
  sound.Play(ball, gem, 1, true);
  EXPECT_EQ(page.Take(),
            (Said{"clip 0 at 22050: 10 20 30", "play 0 on 12 at 100%", "play 1 on 12 at 100%"}));
}

// A round plays a sound at every hop and every gem.
TEST_F(PageSoundTest, PlaysOfClipsAlreadySentDoNotAllocate) {
  // Counts without building strings, since Recorder's own allocations would land in the measured
  // stretch.
  struct Count final : backends::web::SoundSink {
    int clips = 0, plays = 0;
    void Clip(int, int, std::span<const float>) override { ++clips; }
    void Play(int, int, float) override { ++plays; }
  } counted;
  PageSound device(counted);
  // Sends both clips and uses both sources before counting starts, so first-use allocations stay
  // out of the total.
  device.Play(ball, hop, 1, true);
  device.Play(button, gem, 1, true);
  device.Play(ball, gem, 1, false);
  long allocations = 0;
  {
    testsupport::CountAllocations counter;
    for (int i = 0; i < 100; ++i) {
      device.Play(ball, hop, 1, true);
      device.Play(button, gem, 0.5f, true);
      device.Play(i % 2 ? ball : button, i % 3 ? hop : gem, 1, false);
    }
    // Read inside the scope, while the counter is alive and before the expectations run.
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(counted.clips, 2);
  // Three warm-up plays plus 100 rounds of three.
  EXPECT_EQ(counted.plays, 303);
}

}  // namespace
