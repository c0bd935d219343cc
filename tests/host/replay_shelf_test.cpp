// The last and the best round live in files of their own beside the
// progress: they survive a restart, are the owner's alone, never touch the
// store's keys, and a damaged one is reported and left alone.
#include "host/replay_shelf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "host/replay_world.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// SetUp removes the folder and does not make it again, so the session or shelf under test has to
// create it. The process id in the name keeps runs at the same time apart.
class ReplayShelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("turnroll-replays-test-" + std::to_string(getpid()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The callback keeps the bare pointer, so the vector must outlive the session. With null no
  // callback is set and the rounds are not collected.
  sim::SessionConfig Config(int rounds, std::vector<game::Replay>* replays) {
    sim::SessionConfig config;
    config.seed = 11;
    config.tutorialDone = true;
    config.progressFolder = folder;
    config.autoplay = true;
    config.bot = BotKind::Random;
    config.rounds = rounds;
    if (replays) config.onReplay = [replays](const game::Replay& r) { replays->push_back(r); };
    return config;
  }
  // The frame limit ends a session that never finishes; the caller's own checks then fail instead
  // of the test hanging.
  static void PlayOut(sim::Session& s) {
    for (int i = 0; i < 100000 && !s.host().finished(); ++i) s.Frame();
  }
  // The seed follows from the points, so 9 points give seed 10. The two frames of 24 ticks, each a
  // sixtieth of a second, agree with the result's frame count.
  game::Replay WithPoints(int points) {
    game::Replay r;
    r.trackSeed = static_cast<uint64_t>(points) + 1;
    r.frameTicks = {24, 24};
    r.result.points = points;
    r.result.frames = 2;
    return r;
  }

  fs::path folder;
};

TEST_F(ReplayShelfTest, TheLastAndTheBestRoundSurviveARestart) {
  std::vector<game::Replay> played;
  {
    // The block ends the session before its files are looked at, as a restart would.
    sim::Session s(Config(4, &played));
    PlayOut(s);
  }
  ASSERT_EQ(played.size(), 4u);
  // max_element returns the first of equal maxima, which is the shelf's own rule for ties. The
  // reference stays valid because the second session is given no vector to add to.
  const game::Replay& best = *std::max_element(
      played.begin(), played.end(),
      [](const auto& a, const auto& b) { return a.result.points < b.result.points; });
  for (const char* name : {ReplayShelf::kLastFile, ReplayShelf::kBestFile}) {
    struct stat st {};
    ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }

  // The progress is gone: the replays do not live in it.
  fs::remove(folder / "progress.a");
  fs::remove(folder / "progress.b");
  sim::Session again(Config(1, nullptr));
  ReplayShelf& shelf = again.host().replays();
  // The shelf is read before this session plays its round, which would become the last one.
  ASSERT_TRUE(shelf.last() && shelf.best());
  EXPECT_EQ(*shelf.last(), played.back());
  EXPECT_EQ(shelf.best()->result, best.result);
  // The stored result could be right beside a broken recording, so the round is also played again
  // and must end the same way.
  EXPECT_EQ(PlayReplay(*shelf.best()), best.result);

  // Nothing but the game's own keys went into the store.
  PlayOut(again);
  const std::set<std::string> known = {
      "RoundsPlayed",   "BestScore",       "GemCount",        "ShowTutorial",    "UnlockedItems",
      "ActiveBall",     "ActiveFloor",     "Volume",          "ShowPopup",       "FacebookLike",
      "StoreBallItems", "StoreFloorItems", "ActiveBallColor", "ActiveFloorColor"};
  // The check goes one way: a key outside the list fails, while a listed key may be absent.
  for (const auto& [key, value] : again.engine().preferences().values()) {
    EXPECT_TRUE(known.count(key)) << key;
  }
}

TEST_F(ReplayShelfTest, TheBestIsReplacedOnlyByMorePoints) {
  for (const bool onDisk : {true, false}) {
    SCOPED_TRACE(onDisk ? "on disk" : "in memory");
    fs::remove_all(folder);
    // An empty path means a shelf that lives in memory only; it must leave no file in the folder
    // removed just above.
    ReplayShelf shelf(onDisk ? folder : fs::path(), {});
    // Last follows each call and ends at 2. Best goes from 5 to 9, and neither the second 9 nor
    // the 2 replaces it.
    for (int points : {5, 9, 9, 2}) shelf.Keep(WithPoints(points));
    ASSERT_TRUE(shelf.last() && shelf.best());
    EXPECT_EQ(shelf.last()->result.points, 2);
    EXPECT_EQ(shelf.best()->result.points, 9);
    EXPECT_EQ(shelf.best()->trackSeed, 10u) << "the first of two equal rounds stays the best";
    EXPECT_EQ(fs::exists(folder / ReplayShelf::kBestFile), onDisk);
    if (!onDisk) continue;
    // The first shelf is still open here, so Keep must have written the file itself and not left
    // it to the destructor.
    ReplayShelf reopened(folder, {});
    ASSERT_TRUE(reopened.best());
    EXPECT_EQ(*reopened.best(), *shelf.best());
  }
}

TEST_F(ReplayShelfTest, ADamagedFileIsReportedAndLeftAsItIs) {
  {
    ReplayShelf shelf(folder, {});
    // The first round kept is both the last and the best, so this one call makes the folder and
    // both files.
    shelf.Keep(WithPoints(3));
  }
  const std::string junk = "TRRP\x01 not what it says";
  // The unnamed stream closes at the end of this statement, so the junk is fully on disk before
  // the next shelf reads it.
  std::ofstream(folder / ReplayShelf::kBestFile, std::ios::binary) << junk;
  std::vector<std::string> lines;
  ReplayShelf shelf(folder, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(shelf.last());
  EXPECT_FALSE(shelf.best());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("best.replay: not a replay"), std::string::npos) << lines[0];
  std::ifstream in(folder / ReplayShelf::kBestFile, std::ios::binary);
  // The same bytes as before: the damaged file was neither deleted nor rewritten.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

}  // namespace
}  // namespace host
