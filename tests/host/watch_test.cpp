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

using game::Replay;
using game::WatchChoice;
using game::WatchClock;

// A round the random bot played on a fixed seed, as the game recorded it.
Replay RecordedRound(uint64_t seed = 5) {
  // The platform is declared before the host, so it is destroyed after the host that was started
  // on it.
  backends::HeadlessPlatform platform;
  HostConfig config;
  config.tutorialDone = true;
  config.seed = seed;
  config.bot = BotKind::Random;
  config.rounds = 1;
  std::string error;
  auto host = GameHost::Start(platform, config, &error);
  EXPECT_TRUE(host) << error;
  // The loop stops as soon as a replay is kept and gives up after 7200 frames, two minutes at 60
  // fps. The clock comes from the index, so frame 90 runs at exactly 1.5 seconds.
  for (int i = 0; i < 60 * 120 && !host->replays().last(); ++i)
    host->Frame(i / 60.0, 1 / 60.0f, {});
  EXPECT_TRUE(host->replays().last());
  // The replay is returned by value because the host that keeps it ends with this function. With
  // none kept, an empty one goes back after the failed check, so no null is dereferenced.
  return host->replays().last() ? *host->replays().last() : Replay{};
}

// Each recorded frame holds its length as a tick count in one byte. Summing the lengths through
// TickSeconds gives the time a watch of the round has to take, whatever the display rate.
double RecordedSeconds(const Replay& r) {
  double seconds = 0;
  for (const uint8_t ticks : r.frameTicks) seconds += game::TickSeconds(ticks);
  return seconds;
}

// A live game past its tutorial. Its seed of 99 differs from the default 5 of RecordedRound, so
// the live and the watched game do not start from the same seed.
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
  // Each preference is kept as its JSON text, so values of different types can be compared as
  // plain strings.
  std::map<std::string, std::string, std::less<>> stored;
  bool gameOver;
  int score, scoreCryptor, roundsPlayed, gemCount, bestScore, blockCounter, activeFloorColor;
  // An equal step count shows that the live engine ran no frame at all, even one that would have
  // changed nothing else here.
  uint64_t trackSeed, playSeed, steps;
  float timeCounter, timeScale;
  size_t objects, floors;
  // The z of each floor block in list order. It shows a track that moved even when the number of
  // blocks stayed the same.
  std::vector<float> floorDepths;
  // Compares member by member, floats exactly. A field added above joins the comparison by itself,
  // but Snapshot has to fill it in.
  bool operator==(const LiveState&) const = default;
};

LiveState Snapshot(GameHost& host) {
  // Everything starts at zero, so a field that is not filled in below would compare equal in any
  // two snapshots and check nothing.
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

// Advances the caller's clock, so that successive calls form one unbroken run of time. The same
// input goes to every frame: a press or release edge therefore has to be run with a frame count of
// 1, or it would repeat.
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
  // The round is recorded here and once more below. Both runs use seed 5, and the test relies on
  // them giving the same round when it compares the points at the end.
  ASSERT_TRUE(host->Watch(RecordedRound(), &error)) << error;
  EXPECT_NE(&host->shownEngine(), &host->engine());
  EXPECT_EQ(Snapshot(*host), before) << "starting the watch changed the live game";
  // The watched world plays the recorded round meanwhile, to its end.
  const Replay& round = RecordedRound();
  bool watchedFell = false;
  int watchedPoints = -1;
  // The cap of 18000 frames, five minutes at 60 fps, keeps a watch that never ends from hanging
  // the test. The check after the loop then fails instead.
  for (int i = 0; host->watching() && i < 60 * 300; ++i) {
    const auto& watched =
        host->shownEngine().scene().Find("GameController")->GetComponent<game::GameController>();
    // The game is also over at the menu, before any round. Asking for a played round as well makes
    // this true only once the watched round has ended in a fall.
    watchedFell = watchedFell || (watched->roundsPlayed > 0 && watched->gameOver);
    // Read before the frame runs, because that frame may end the watch and take its world away.
    // After the loop this holds the last points that were shown.
    watchedPoints = watched->shownPoints();
    RunFrames(*host, now, 1, 1 / 60.0f);
  }
  EXPECT_FALSE(host->watching());
  EXPECT_TRUE(watchedFell);
  EXPECT_EQ(watchedPoints, round.result.points);
  EXPECT_EQ(&host->shownEngine(), &host->engine());
  // The step count is part of the snapshot, so even the frame that ended the watch must not have
  // stepped the live engine.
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

  // The three parts of a press are fed separately: down and held for one frame, held alone for
  // three, then up. The watch ends at the first, so the live game is already back when the release
  // arrives.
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
  // At the menu gameOver is true and a release would clear it by starting a round, so it must
  // still be true half a second later.
  EXPECT_TRUE(host->controller().gameOver) << "the release started a round";
  // Only the stored values are compared. The live game has run frames since the watch ended, so
  // its step count has rightly moved on.
  EXPECT_EQ(Snapshot(*host).stored, before.stored);

  // The next press is the player's again.
  RunFrames(*host, now, 1, 1 / 60.0f, press);
  RunFrames(*host, now, 1, 1 / 60.0f, release);
  EXPECT_FALSE(host->controller().gameOver);
}

TEST(WatchClock, RecordedFramesComeInTheirRecordedTimeAtAnyDisplayRate) {
  // Two seconds recorded at 60 fps, with a few uneven frames among them.
  std::vector<float> frames(120, 1 / 60.0f);
  // Three awkward lengths: 0.05 s spans three ordinary frames, a zero frame falls due together
  // with the one before it, and 0.002 s is shorter than a display frame even at 240 fps, which
  // lasts about 0.0042 s.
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
      // Advance returns how many frames have become due, so the frames from this index up to index
      // plus count are the ones to add to dueAt.
      const size_t before = clock.stepped();
      const size_t due = clock.Advance(1 / fps);
      now += 1 / fps;
      mostPerFrame = std::max(mostPerFrame, due);
      for (size_t i = before; i < before + due; ++i) dueAt += frames[i];
      // Never ahead of the clock, and never a display frame behind it.
      EXPECT_LE(dueAt, now + 1e-9);
      // Once the clock is done, stepped() would index past the last frame, so the next frame is
      // looked at only while there is one.
      if (!clock.done()) {
        EXPECT_GT(dueAt + frames[clock.stepped()], now - 1e-9);
      }
    }
    // The end may be noticed only at the next display frame, hence a tolerance of one frame: about
    // 0.042 s at 24 fps.
    EXPECT_NEAR(now, recorded, 1 / fps + 1e-9);
    // A display slower than the recording has to play several recorded frames at once. At 30 fps
    // one display frame lasts 1/30 s, which holds two frames of 1/60 s.
    if (fps < 60) {
      EXPECT_GE(mostPerFrame, 2u);
    }
  }
}

TEST(WatchClock, AHitchSlowsTheWatchInsteadOfJumpingAhead) {
  // Ten seconds of frames, so a five-second jump would not run out of recording: without the limit
  // 300 frames would come due at once.
  std::vector<float> frames(600, 1 / 60.0f);
  WatchClock clock(frames);
  const size_t due = clock.Advance(5.0);  // a tab hidden for five seconds
  EXPECT_NEAR(static_cast<double>(due), WatchClock::kLongestFrameSeconds * 60, 1);
}

TEST(Watch, AFastAndASlowDisplayShowTheSameRoundInTheSameTime) {
  const Replay replay = RecordedRound();
  const double recorded = RecordedSeconds(replay);
  // The timing check below allows two display frames, up to 0.067 s at 30 fps. A round of more
  // than two seconds keeps that small beside the whole.
  ASSERT_GT(recorded, 2);
  for (const float fps : {30.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    backends::HeadlessPlatform platform;
    auto host = Started(platform);
    double now = 0;
    RunFrames(*host, now, 10, 1 / 60.0f);
    std::string error;
    ASSERT_TRUE(host->Watch(replay, &error)) << error;
    // Looked up once and used only while the watch lasts, since the controller belongs to the
    // watched world. The loop reads it before each frame for the same reason.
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
    EXPECT_NEAR(now - start, recorded + WatchedWorld::kLingerSeconds, 2.0 / fps + 1e-6);
    // A slow display must still step every recorded frame. More steps are allowed, because the
    // linger after the fall adds its own.
    EXPECT_GE(steps, replay.frameTicks.size());
    EXPECT_EQ(score, replay.result.points);
  }
}

TEST(Watch, TheButtonsShowOnceARoundIsKeptAndAPressWatchesIt) {
  backends::HeadlessPlatform platform;
  auto host = Started(platform);
  double now = 0;
  RunFrames(*host, now, 90, 1 / 60.0f);
  engine::Scene& scene = host->engine().scene();
  // A button that does not exist and one that is inactive, by itself or through a parent, both
  // count as not shown.
  auto shown = [&](const char* name) {
    const engine::GameObject* o = scene.Find(name);
    return o && o->activeInHierarchy();
  };
  EXPECT_FALSE(shown(game::kMenuWatchLastButton));
  EXPECT_FALSE(shown(game::kMenuWatchBestButton));

  // A round of the player's own: it rolls off its first block, and the
  // reset leads back to the menu.
  engine::InputFrame tap;
  tap.pointerDown = tap.pointerHeld = true;
  tap.pointerPosition = {270, 480, 0};
  engine::InputFrame up;
  up.pointerUp = true;
  up.pointerPosition = tap.pointerPosition;
  RunFrames(*host, now, 1, 1 / 60.0f, tap);
  RunFrames(*host, now, 1, 1 / 60.0f, up);
  ASSERT_FALSE(host->controller().gameOver);
  // Nobody steers, so the round ends by itself. The limit is 30 seconds of frames.
  for (int i = 0; i < 60 * 30 && !host->controller().scoreScreenShown(); ++i)
    RunFrames(*host, now, 1, 1 / 60.0f);
  RunFrames(*host, now, 60, 1 / 60.0f);
  ASSERT_TRUE(host->replays().last());
  EXPECT_TRUE(shown(game::kWatchLastButton));
  host->controller().ResetGame();
  RunFrames(*host, now, 90, 1 / 60.0f);
  EXPECT_TRUE(shown(game::kMenuWatchLastButton));

  // A press on it, where it is drawn.
  const engine::GameObject* button = scene.Find(game::kMenuWatchLastButton);
  // The press point is projected from the button's place in the scene through the live camera, so
  // the test follows the button if the layout moves.
  const engine::Vector3 at = host->engine().mainCamera()->WorldToScreenPoint(
      button->transform().position(), platform.screenWidth(), platform.screenHeight());
  engine::InputFrame press;
  press.pointerDown = press.pointerHeld = true;
  press.pointerPosition = {at.x, at.y, 0};
  RunFrames(*host, now, 1, 1 / 60.0f, press);
  engine::InputFrame release = press;
  release.pointerDown = release.pointerHeld = false;
  release.pointerUp = true;
  // Taken before the release, since the release is what sets off the button and, at the menu,
  // could also start a round.
  const int rounds = host->controller().roundsPlayed;
  RunFrames(*host, now, 1, 1 / 60.0f, release);
  EXPECT_TRUE(host->watching());
  EXPECT_EQ(host->controller().roundsPlayed, rounds) << "the press also started a round";
  EXPECT_TRUE(host->shownEngine().scene().Find(game::kReplayBadge));

  host->StopWatching();
}

// A link's round is offered to play once it has been watched: its track,
// prepared at the menu, after the tutorial when that is still due.
TEST(Watch, ALinksTrackIsOfferedAtTheMenuAfterTheTutorial) {
  const game::Replay round = RecordedRound();
  for (const bool firstVisit : {false, true}) {
    SCOPED_TRACE(firstVisit ? "a first visit" : "a returning player");
    backends::HeadlessPlatform platform;
    HostConfig config;
    config.tutorialDone = !firstVisit;
    std::string error;
    auto host = GameHost::Start(platform, config, &error);
    ASSERT_TRUE(host) << error;
    ASSERT_TRUE(host->Watch(round, &error)) << error;
    // The offer is made while the watch still runs, so the host has to hold it until the live game
    // can take it at the menu.
    host->OfferTrack(round.trackSeed, round.playSeed);
    double now = 0;
    for (int i = 0; host->watching() && i < 60 * 300; ++i) RunFrames(*host, now, 1, 1 / 60.0f);
    RunFrames(*host, now, 30, 1 / 60.0f);
    game::GameController& game = host->controller();
    if (firstVisit) {
      // The watch is over and half a second of live frames has passed, yet a first visit must not
      // have the track until its tutorial ends.
      EXPECT_NE(game.trackSeed, round.trackSeed) << "offered before the tutorial";
      game.StartRolling();
      RunFrames(*host, now, 30, 1 / 60.0f);
      game.EndTutorial();
      RunFrames(*host, now, 30, 1 / 60.0f);
    }
    // Both kinds of visitor arrive at the same state: at the menu, with both seeds of the recorded
    // round in place.
    EXPECT_EQ(host->screen(), Screen::Menu);
    EXPECT_EQ(game.trackSeed, round.trackSeed);
    EXPECT_EQ(game.playSeed, round.playSeed);
  }
}

}  // namespace
}  // namespace host
