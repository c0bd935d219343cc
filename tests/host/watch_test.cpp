// Watching a recorded round: it plays in a world of its own in its recorded
// time, any press ends it, and the live game is found exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "game/play/game_controller.h"
#include "game/replay/watch_clock.h"
#include "game/scene/watch_scene.h"
#include "host/game_host.h"
#include "host/watched_world.h"

namespace host {
namespace {

using game::WatchChoice;
using game::replay::Replay;
using game::replay::WatchClock;

// A round on fixed seeds: the menu builds its track, a tap starts it, one
// hop, and the ball rolls off a block.
Replay RecordedRound(float frameSeconds = 1 / 60.0f) {
  Replay r;
  r.trackSeed = 0x1234'5678'9abcULL;
  r.playSeed = 0x42;
  const int frames = static_cast<int>(6.0f / frameSeconds);
  r.frameSeconds.assign(frames, frameSeconds);
  r.tapFrames = {static_cast<uint32_t>(1.5f / frameSeconds),
                 static_cast<uint32_t>(2.2f / frameSeconds)};
  return r;
}

std::unique_ptr<GameHost> Started(backends::HeadlessPlatform& platform) {
  HostConfig config;
  config.tutorialDone = true;
  config.seed = 99;
  std::string error;
  auto host = GameHost::Start(platform, config, &error);
  EXPECT_TRUE(host) << error;
  return host;
}

// What a watch must leave untouched in the live game.
struct LiveState {
  std::map<std::string, std::string, std::less<>> stored;
  bool gameOver;
  int score, scoreCryptor, roundsPlayed, gemCount, bestScore, blockCounter, activeFloorColor;
  uint64_t trackSeed, playSeed, steps;
  float timeCounter, timeScale;
  size_t objects, floors;
  std::vector<float> floorDepths;
  bool operator==(const LiveState&) const = default;
};

LiveState Snapshot(GameHost& host) {
  LiveState s{};
  for (const auto& [key, value] : host.engine().preferences().values())
    s.stored[key] = StoreValueJson(value);
  const game::GameController& g = host.controller();
  s.gameOver = g.gameOver;
  s.score = g.score;
  s.scoreCryptor = g.scoreCryptor;
  s.roundsPlayed = g.roundsPlayed;
  s.gemCount = g.gemCount;
  s.bestScore = g.bestScore;
  s.blockCounter = g.blockCounter;
  s.activeFloorColor = g.activeFloorColor;
  s.trackSeed = g.trackSeed;
  s.playSeed = g.playSeed;
  s.steps = host.engine().stepCount();
  s.timeCounter = g.timeCounter;
  s.timeScale = host.engine().time().timeScale;
  s.objects = host.engine().scene().objectCount();
  s.floors = g.floorList.size();
  for (const engine::Transform* block : g.floorList) s.floorDepths.push_back(block->position().z);
  return s;
}

void RunFrames(GameHost& host, double& now, int frames, float dt,
               const engine::InputFrame& input = {}) {
  for (int i = 0; i < frames; ++i) {
    host.Frame(now, dt, input);
    now += dt;
  }
}

TEST(Watch, TheLiveGameIsFoundExactlyAsItWasAfterAWatchedRound) {
  backends::HeadlessPlatform platform;
  auto host = Started(platform);
  double now = 0;
  // Mid-round, so a frame of the live game would move its track.
  RunFrames(*host, now, 90, 1 / 60.0f);
  host->controller().StartRolling();
  RunFrames(*host, now, 20, 1 / 60.0f);
  ASSERT_FALSE(host->controller().gameOver);
  const LiveState before = Snapshot(*host);

  std::string error;
  ASSERT_TRUE(host->Watch(RecordedRound(), &error)) << error;
  EXPECT_NE(&host->shownEngine(), &host->engine());
  // The watched world plays a whole round of its own meanwhile.
  game::GameController* watched = &host->controller();
  int watchedRounds = 0;
  bool watchedFell = false;
  for (int i = 0; host->watching() && i < 2000; ++i) {
    watched = &dynamic_cast<game::GameController&>(
        *host->shownEngine().scene().Find("GameController")->GetComponent<game::GameController>());
    RunFrames(*host, now, 1, 1 / 60.0f);
    if (host->watching()) {
      watchedRounds = watched->roundsPlayed;
      watchedFell = watchedFell || (watched->roundsPlayed == 1 && watched->gameOver);
    }
  }
  EXPECT_FALSE(host->watching());
  EXPECT_EQ(watchedRounds, 1);
  EXPECT_TRUE(watchedFell);
  EXPECT_EQ(&host->shownEngine(), &host->engine());
  EXPECT_EQ(Snapshot(*host), before);
  // And the live round goes on from there.
  RunFrames(*host, now, 1, 1 / 60.0f);
  EXPECT_EQ(host->engine().stepCount(), before.steps + 1);
}

TEST(Watch, APressEndsItAndIsNotSeenByTheLiveGame) {
  backends::HeadlessPlatform platform;
  auto host = Started(platform);
  double now = 0;
  RunFrames(*host, now, 90, 1 / 60.0f);  // the menu, where a release would start a round
  const LiveState before = Snapshot(*host);
  std::string error;
  ASSERT_TRUE(host->Watch(RecordedRound(), &error)) << error;
  RunFrames(*host, now, 30, 1 / 60.0f);
  ASSERT_TRUE(host->watching());

  engine::InputFrame press;
  press.pointerDown = press.pointerHeld = true;
  press.pointerPosition = {270, 480, 0};
  RunFrames(*host, now, 1, 1 / 60.0f, press);
  EXPECT_FALSE(host->watching());
  engine::InputFrame held = press;
  held.pointerDown = false;
  RunFrames(*host, now, 3, 1 / 60.0f, held);
  engine::InputFrame release = held;
  release.pointerHeld = false;
  release.pointerUp = true;
  RunFrames(*host, now, 1, 1 / 60.0f, release);
  RunFrames(*host, now, 30, 1 / 60.0f);
  EXPECT_TRUE(host->controller().gameOver) << "the release started a round";
  EXPECT_EQ(Snapshot(*host).stored, before.stored);

  // The next press is the player's again.
  RunFrames(*host, now, 1, 1 / 60.0f, press);
  RunFrames(*host, now, 1, 1 / 60.0f, release);
  EXPECT_FALSE(host->controller().gameOver);
}

TEST(WatchClock, RecordedFramesComeInTheirRecordedTimeAtAnyDisplayRate) {
  // Two seconds recorded at 60 fps, with a few uneven frames among them.
  std::vector<float> frames(120, 1 / 60.0f);
  frames[10] = 0.05f;
  frames[11] = 0;
  frames[50] = 0.002f;
  double recorded = 0;
  for (float f : frames) recorded += f;
  for (const double fps : {24.0, 30.0, 60.0, 144.0, 240.0}) {
    SCOPED_TRACE(fps);
    WatchClock clock(frames);
    double now = 0, dueAt = 0;
    size_t mostPerFrame = 0;
    while (!clock.done()) {
      const size_t before = clock.stepped();
      const size_t due = clock.Advance(1 / fps);
      now += 1 / fps;
      mostPerFrame = std::max(mostPerFrame, due);
      for (size_t i = before; i < before + due; ++i) dueAt += frames[i];
      // Never ahead of the clock, and never a display frame behind it.
      EXPECT_LE(dueAt, now + 1e-9);
      if (!clock.done()) EXPECT_GT(dueAt + frames[clock.stepped()], now - 1e-9);
    }
    EXPECT_NEAR(now, recorded, 1 / fps + 1e-9);
    if (fps < 60) EXPECT_GE(mostPerFrame, 2u);
  }
}

TEST(WatchClock, AHitchSlowsTheWatchInsteadOfJumpingAhead) {
  std::vector<float> frames(600, 1 / 60.0f);
  WatchClock clock(frames);
  const size_t due = clock.Advance(5.0);  // a tab hidden for five seconds
  EXPECT_NEAR(static_cast<double>(due), WatchClock::kLongestFrameSeconds * 60, 1);
}

TEST(Watch, AFastAndASlowDisplayShowTheSameRoundInTheSameTime) {
  const Replay replay = RecordedRound();
  double recorded = 0;
  for (float f : replay.frameSeconds) recorded += f;
  std::vector<int> finalScores;
  for (const float fps : {30.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    backends::HeadlessPlatform platform;
    auto host = Started(platform);
    double now = 0;
    RunFrames(*host, now, 10, 1 / 60.0f);
    std::string error;
    ASSERT_TRUE(host->Watch(replay, &error)) << error;
    const auto* watched =
        host->shownEngine().scene().Find("GameController")->GetComponent<game::GameController>();
    int score = -1;
    uint64_t steps = 0;
    const double start = now;
    while (host->watching()) {
      score = watched->shownPoints();
      steps = host->shownEngine().stepCount();
      RunFrames(*host, now, 1, 1 / fps);
    }
    // Every recorded frame, then the fall's linger in the display's frames.
    EXPECT_NEAR(now - start, recorded + 1.2, 2.0 / fps + 1e-6);
    EXPECT_GE(steps, replay.frameSeconds.size());
    finalScores.push_back(score);
  }
  EXPECT_EQ(finalScores[0], finalScores[1]);
  EXPECT_GE(finalScores[0], 0);
}

TEST(Watch, TheButtonsShowOnlyWhileTheirRoundIsKeptAndAPressWatchesIt) {
  backends::HeadlessPlatform platform;
  auto host = Started(platform);
  double now = 0;
  RunFrames(*host, now, 90, 1 / 60.0f);
  engine::Scene& scene = host->engine().scene();
  auto shown = [&](const char* name) {
    const engine::GameObject* o = scene.Find(name);
    return o && o->activeInHierarchy();
  };
  EXPECT_FALSE(shown(game::kMenuWatchLastButton));
  EXPECT_FALSE(shown(game::kMenuWatchBestButton));

  host->SetKeptReplay(WatchChoice::Last, RecordedRound());
  RunFrames(*host, now, 2, 1 / 60.0f);
  EXPECT_TRUE(shown(game::kMenuWatchLastButton));
  EXPECT_FALSE(shown(game::kMenuWatchBestButton));

  // A press on it, where it is drawn.
  const engine::GameObject* button = scene.Find(game::kMenuWatchLastButton);
  const engine::Vector3 at = host->engine().mainCamera()->WorldToScreenPoint(
      button->transform().position(), platform.screenWidth(), platform.screenHeight());
  engine::InputFrame press;
  press.pointerDown = press.pointerHeld = true;
  press.pointerPosition = {at.x, at.y, 0};
  RunFrames(*host, now, 1, 1 / 60.0f, press);
  engine::InputFrame release = press;
  release.pointerDown = release.pointerHeld = false;
  release.pointerUp = true;
  RunFrames(*host, now, 1, 1 / 60.0f, release);
  EXPECT_TRUE(host->watching());
  EXPECT_TRUE(host->controller().gameOver) << "the press also started a round";
  EXPECT_TRUE(host->shownEngine().scene().Find(game::kReplayBadge));

  host->SetKeptReplay(WatchChoice::Last, std::nullopt);
  host->StopWatching();
  RunFrames(*host, now, 2, 1 / 60.0f);
  EXPECT_FALSE(shown(game::kMenuWatchLastButton));
}

}  // namespace
}  // namespace host
