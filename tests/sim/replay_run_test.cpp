// turnroll-sim --save-replays and --replay: the replays of a run play back
// to the run's own round lines; one from this build that ends otherwise is
// a failure, one from another build a note; a bad file one line and exit 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/turnroll-sim/simulation.h"
#include "engine/storage/durable_file.h"
#include "game/replay/replay.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Runs the simulator with a save folder, then feeds the replay files it leaves, or edited and
// broken ones, back through RunReplay. Play wraps one playback and collects its result, round line
// and notes, while Load and Save decode a file for editing and write the changed bytes back. The
// tests share one temporary folder, which must be absent or filled by the test itself when it
// starts.
class ReplayRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("turnroll-sim-replays-" + std::to_string(getpid()));
    // Clears what a crashed process with the same id may have left. The folder is not created
    // here, so a test that writes files directly must create it first.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Played {
    RunResult result;
    std::string line, notes;
  };
  Played Play(const fs::path& file) {
    std::ostringstream lines, notes;
    Played p;
    p.result = RunReplay(file.string(), lines, notes);
    p.line = lines.str();
    p.notes = notes.str();
    return p;
  }
  // A read or decode failure is recorded without stopping the test; the caller then gets a default
  // Replay.
  game::Replay Load(const fs::path& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_EQ(engine::durable::ReadFile(file, game::kMaxReplayBytes, bytes, error),
              engine::durable::ReadStatus::kRead);
    auto replay = game::DecodeReplay(bytes, &error);
    EXPECT_TRUE(replay) << error;
    return replay ? *replay : game::Replay{};
  }
  void Save(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(engine::durable::ReplaceFile(file, bytes, error)) << error;
  }

  fs::path dir;
};

TEST_F(ReplayRunTest, SavedReplaysPlayBackToTheRunsOwnLines) {
  Options options;
  options.bot = BotKind::Random;
  options.rounds = 3;
  options.tutorialDone = true;
  options.seed = 5;
  options.saveReplaysDir = (dir / "runs").string();
  std::ostringstream lines;
  ASSERT_EQ(RunSimulation(options, nullptr, lines, nullptr).exitCode, 0);
  std::istringstream run(lines.str());
  int round = 0;
  for (std::string line; std::getline(run, line);) {
    ++round;
    const Played p = Play(dir / "runs" / ("round-" + std::to_string(round) + ".replay"));
    // A failed playback is reported with its error, and the loop goes on to the remaining rounds.
    EXPECT_EQ(p.result.exitCode, 0) << p.result.error;
    // The same line but for its number: a replay is a round of its own.
    const std::string numbered = "{\"round\":" + std::to_string(round) + ",";
    // Must stop the test on a mismatch, since the substr below relies on this prefix being there.
    ASSERT_EQ(line.rfind(numbered, 0), 0u) << line;
    // For round 2, {"round":2, is cut off and {"round":1, put in its place; the newline that
    // getline removed is added back.
    EXPECT_EQ(p.line, "{\"round\":1," + line.substr(numbered.size()) + "\n");
    EXPECT_EQ(p.notes, "");
  }
  // Without this count, a run that printed no lines would pass with the loop never entered.
  EXPECT_EQ(round, 3);
}

TEST_F(ReplayRunTest, ADifferentEndFailsOnlyForThisBuild) {
  Options options;
  options.bot = BotKind::Random;
  options.tutorialDone = true;
  options.saveReplaysDir = dir.string();
  std::ostringstream lines;
  ASSERT_EQ(RunSimulation(options, nullptr, lines, nullptr).exitCode, 0);
  const game::Replay recorded = Load(dir / "round-1.replay");

  struct Case {
    const char* name;
    std::function<void(game::Replay&)> edit;
    int exitCode;
    const char* says;  // in the error (exit 1) or the notes (exit 0)
  };
  const Case cases[] = {
      {"as recorded", [](game::Replay&) {}, 0, ""},
      {"a result it does not give", [](game::Replay& r) { r.result.points += 1; }, 1,
       "played differently"},
      {"another track", [](game::Replay& r) { r.trackSeed ^= 1; }, 1, "played differently"},
      {"from another version",
       [](game::Replay& r) {
         r.version = "0.1";
         // The result is made wrong as well, so exit code 0 shows that the mismatch itself is
         // tolerated for another version.
         r.result.points += 1;
       },
       0, "from version 0.1 (native)"},
      {"from the web",
       [](game::Replay& r) {
         r.platform = game::ReplayPlatform::Web;
         r.result.gems += 1;
       },
       0, "(web), this is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits a fresh copy, so one case's change cannot leak into the next.
    game::Replay replay = recorded;
    c.edit(replay);
    Save(dir / "edited.replay", game::EncodeReplay(replay));
    const Played p = Play(dir / "edited.replay");
    EXPECT_EQ(p.result.exitCode, c.exitCode) << p.result.error;
    EXPECT_NE((c.exitCode ? p.result.error : p.notes).find(c.says), std::string::npos)
        << p.result.error << p.notes;
    EXPECT_EQ(p.line.find('\n'), p.line.size() - 1) << "one round line: " << p.line;
  }
}

TEST_F(ReplayRunTest, ABadFileIsOneLineAndExit2) {
  // SetUp leaves no folder, and ofstream does not create one.
  fs::create_directories(dir);
  std::ofstream(dir / "text.replay") << "round 1: 12 points\n";
  // Opening and at once closing the temporary stream leaves a file of zero bytes.
  std::ofstream(dir / "empty.replay");
  game::Replay some;
  some.frameTicks = {24};
  // Matches the single entry in frameTicks, so the cut below is the intended damage.
  some.result.frames = 1;
  std::vector<uint8_t> cut = game::EncodeReplay(some);
  // Keeps the first half, so the file still begins like a real replay and must be told apart from
  // text or an empty file.
  cut.resize(cut.size() / 2);
  Save(dir / "cut.replay", cut);
  struct Case {
    fs::path file;
    const char* says;
  };
  // The last case passes the folder itself: the path exists but cannot be read as a file, which
  // has to give a different message from a missing one.
  const Case cases[] = {
      {dir / "missing.replay", "no such file"}, {dir / "text.replay", "not a replay"},
      {dir / "empty.replay", "not a replay"},   {dir / "cut.replay", "cut short"},
      {dir, "cannot read the replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const Played p = Play(c.file);
    EXPECT_EQ(p.result.exitCode, 2);
    EXPECT_NE(p.result.error.find(c.says), std::string::npos) << p.result.error;
    EXPECT_EQ(p.result.error.find('\n'), std::string::npos) << p.result.error;
    EXPECT_EQ(p.line, "");
  }
}

}  // namespace
}  // namespace sim
