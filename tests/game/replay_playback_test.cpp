// Rounds recorded live play back in a fresh world to the very same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "backends/headless/headless_platform.h"
#include "game/play/daily_track.h"
#include "game/play/game_controller.h"
#include "game/replay/replay.h"
#include "host/replay_world.h"

namespace game {
void PrintTo(const ReplayResult& r, std::ostream* out) {
  *out << r.points << " points, " << r.gems << " gems, " << ReplayEndName(r.end) << " after "
       << r.frames << " frames, " << r.seconds << " s";
}

namespace testing {
namespace {

struct Recorded {
  std::vector<Replay> replays;
  std::vector<host::RoundSummary> rounds;
  std::vector<int> endThemes;  // the theme each round ended on
};

// The human-model bot plays `rounds` rounds; `frameSeconds` gives each
// frame's real time.
Recorded Record(uint64_t seed, int rounds, const std::function<float()>& frameSeconds,
                double botErrorMs = host::kDefaultBotErrorMs) {
  Recorded out;
  sim::SessionConfig config;
  config.seed = seed;
  config.tutorialDone = true;
  config.autoplay = true;
  config.bot = host::BotKind::Random;
  config.rounds = rounds;
  config.botErrorMs = botErrorMs;
  config.onRound = [&](const host::RoundSummary& r) { out.rounds.push_back(r); };
  std::unique_ptr<sim::Session> live;
  config.onReplay = [&](const Replay& r) {
    out.replays.push_back(r);
    out.endThemes.push_back(live->controller().activeFloorColor);
  };
  live = std::make_unique<sim::Session>(config);
  sim::Session& session = *live;
  for (int frame = 0; frame < 200000 && !session.host().finished(); ++frame) {
    session.FrameOf(frameSeconds());
  }
  return out;
}

TEST(ReplayPlayback, EveryRecordedRoundPlaysBackToItsOwnEnd) {
  struct Case {
    const char* name;
    std::function<std::function<float()>(uint64_t seed)> frames;
  };
  auto steady = [](int fps) {
    return [fps](uint64_t) { return [fps] { return 1.0f / static_cast<float>(fps); }; };
  };
  const Case cases[] = {
      {"30 fps", steady(30)},
      {"60 fps", steady(60)},
      {"144 fps", steady(144)},
      {"uneven",
       [](uint64_t seed) {
         auto random = std::make_shared<std::mt19937>(static_cast<unsigned>(seed));
         return [random] {
           std::uniform_real_distribution<float> dt(0.004f, 0.05f);
           return (*random)() % 97 == 0 ? 0.3f : dt(*random);  // now and then a hitch
         };
       }},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      const Recorded live = Record(seed, 3, c.frames(seed));
      ASSERT_EQ(live.replays.size(), live.rounds.size()) << c.name << " seed " << seed;
      for (size_t i = 0; i < live.replays.size(); ++i) {
        const Replay& replay = live.replays[i];
        SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed) + " round " +
                     std::to_string(i + 1));
        EXPECT_EQ(replay.result.points, live.rounds[i].points);
        EXPECT_EQ(replay.result.gems, live.rounds[i].gems);
        const auto played = host::PlayReplay(replay);
        ASSERT_TRUE(played);
        EXPECT_EQ(*played, replay.result);
      }
    }
  }
}

// A steadier hand plays long rounds: the track grows harder, the themes
// change, and the next round starts on the theme the last one ended on.
TEST(ReplayPlayback, LongRoundsThroughThemeChangesPlayBack) {
  for (uint64_t seed = 3; seed <= 4; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_real_distribution<float> dt(1.0f / 75, 1.0f / 45);
    const Recorded live = Record(
        seed, 4, [&] { return dt(random); }, 40);
    ASSERT_EQ(live.replays.size(), 4u);
    bool laterTheme = false;
    for (size_t i = 0; i < live.replays.size(); ++i) {
      const Replay& replay = live.replays[i];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(replay.result.points) +
                   " points");
      laterTheme = laterTheme || replay.start.theme != 0;
      backends::HeadlessPlatform device(1080, 1920);
      auto world = host::ReplayWorld::Create(replay, device, "English", nullptr);
      ASSERT_TRUE(world);
      while (world->Step()) {
      }
      EXPECT_EQ(world->result(), replay.result);
      // The themes are the play stream's: the result does not show them.
      EXPECT_EQ(world->controller().activeFloorColor, live.endThemes[i]);
    }
    EXPECT_TRUE(laterTheme) << "a round starts on a theme other than the first";
  }
}

// A player's own presses, not a tool's taps: the start area released by the
// pointer starts the round during a frame, the replay button pressed by it
// prepares the next one during a frame, and so does the day's track on the
// menu; presses are held over a few frames, and the next round is sometimes
// asked for as soon as the button shows.
TEST(ReplayPlayback, RoundsStartedAndPreparedByThePointerPlayBack) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<Replay> replays;
    sim::SessionConfig config;
    config.seed = seed;
    config.tutorialDone = true;
    config.onReplay = [&](const Replay& r) { replays.push_back(r); };
    sim::Session s(config);
    host::RandomBot bot(seed);
    const float width = static_cast<float>(s.platform().screenWidth());
    const float height = static_cast<float>(s.platform().screenHeight());
    // Down in one frame, held for `held` frames, up in the next; down and up
    // in one frame for a negative `held`.
    auto press = [&](engine::Vector3 at, int held) {
      engine::InputFrame input;
      input.pointerDown = input.pointerHeld = true;
      input.pointerPosition = at;
      if (held < 0) {
        input.pointerUp = true;
        input.pointerHeld = false;
        s.Frame(input);
        return;
      }
      s.Frame(input);
      input.pointerDown = false;
      for (int i = 0; i < held; ++i) s.Frame(input);
      input.pointerHeld = false;
      input.pointerUp = true;
      s.Frame(input);
    };
    auto screenPoint = [&](const char* control) {
      engine::TouchControl* c = s.engine().touchControls().Find(control);
      EXPECT_NE(c, nullptr) << control;
      return s.engine().mainCamera()->WorldToScreenPoint(c->transform().position(), width, height);
    };
    for (int round = 0; round < 3; ++round) {
      s.Run(round == 1 ? 0.2 : 1.6);
      if (round == 2) {
        // The day's track, chosen on the menu: prepared again on its seed.
        press(screenPoint("DailyTrackButton"), 0);
        ASSERT_TRUE(s.controller().dailyRound);
        s.Run(0.5);
      }
      press({width / 2, height / 2, 0}, round - 1);
      ASSERT_FALSE(s.controller().gameOver);
      while (!s.controller().gameOver) {
        engine::InputFrame input;
        input.pointerDown = input.pointerHeld = bot.WantsTap(s.engine(), s.controller());
        s.Frame(input);
      }
      while (!s.controller().scoreScreenShown()) s.Frame();
      s.Run(round == 0 ? 0.1 : 1.0);
      press(screenPoint("ReplayButton"), 1);
    }
    ASSERT_EQ(replays.size(), 3u);
    EXPECT_EQ(replays[2].trackSeed,
              daily::TrackSeed(daily::DayOf(s.engine().services().WallClockNow())));
    for (const Replay& replay : replays) {
      EXPECT_TRUE(replay.start.preparedDuring);
      ASSERT_FALSE(replay.events.empty());
      EXPECT_TRUE(std::any_of(replay.events.begin(), replay.events.end(), [](ReplayEvent e) {
        return (e.input & kReplayStartDuring) && (e.input & kReplayRelease);
      }));
      const auto played = host::PlayReplay(replay);
      ASSERT_TRUE(played);
      EXPECT_EQ(*played, replay.result);
    }
  }
}

// The shop visited on the menu between the round's preparation and its
// start changes what the round starts from: the replay has the ball and the
// purse of the start, and the visit is no part of the round. The day's
// track, chosen by a tool's tap between frames, prepares it again.
TEST(ReplayPlayback, WhatHappensOnTheMenuIsNoPartOfTheRound) {
  std::vector<Replay> replays;
  sim::SessionConfig config;
  config.tutorialDone = true;
  config.onReplay = [&](const Replay& r) { replays.push_back(r); };
  sim::Session s(config);
  s.engine().preferences().SetInt("GemCount", 150);
  s.Run(1.5);
  ASSERT_TRUE(s.Press("ShopButton"));
  s.Run(1.0);
  ASSERT_TRUE(s.Press("BallItem3"));
  ASSERT_TRUE(s.Press("ShopBackButton"));
  s.Run(1.5);
  ASSERT_TRUE(s.Press("DailyTrackButton"));
  s.Run(0.3);
  ASSERT_TRUE(s.Press("StartGameCollider"));
  host::RandomBot bot(9);
  while (!s.controller().gameOver) {
    engine::InputFrame input;
    input.pointerDown = input.pointerHeld = bot.WantsTap(s.engine(), s.controller());
    s.Frame(input);
  }
  ASSERT_EQ(replays.size(), 1u);
  EXPECT_EQ(replays[0].start.activeBall, 3);
  EXPECT_EQ(replays[0].start.gemCount, 50);
  EXPECT_FALSE(replays[0].start.preparedDuring);
  EXPECT_EQ(replays[0].trackSeed,
            daily::TrackSeed(daily::DayOf(s.engine().services().WallClockNow())));
  EXPECT_EQ(host::PlayReplay(replays[0]), replays[0].result);
}

// A playback reaches nothing outside its world: the device hears no toast,
// no quit and no address from it, and the live game's progress and records
// stay as they were.
TEST(ReplayPlayback, APlaybackLeavesTheDeviceAndTheLiveGameAlone) {
  std::vector<Replay> replays;
  sim::SessionConfig config;
  config.tutorialDone = true;
  config.autoplay = true;
  config.bot = host::BotKind::Random;
  config.botErrorMs = 40;
  config.onReplay = [&](const Replay& r) { replays.push_back(r); };
  sim::Session live(config);
  while (!live.host().finished()) live.Frame();
  ASSERT_EQ(replays.size(), 1u);
  const auto store = live.engine().preferences().values();
  const int best = live.engine().services().BestScore("Leaderboard");

  auto world = host::ReplayWorld::Create(replays[0], live.platform(), "English", nullptr);
  ASSERT_TRUE(world);
  while (world->Step()) {
  }
  EXPECT_EQ(world->result(), replays[0].result);
  world->engine().ShowToast("from the replay");
  world->engine().Quit();
  world->engine().SetAllowedUrls({"https://example.org/"});
  world->engine().OpenUrl("https://example.org/");
  EXPECT_TRUE(live.platform().toasts.empty());
  EXPECT_FALSE(live.platform().quitRequested);
  EXPECT_TRUE(live.platform().openedUrls.empty());
  EXPECT_EQ(live.engine().preferences().values(), store);
  EXPECT_EQ(live.engine().services().BestScore("Leaderboard"), best);
}

}  // namespace
}  // namespace testing
}  // namespace game
