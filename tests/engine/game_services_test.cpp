// The local game services: sign-in delay, records kept in their file.
#include "engine/platform/game_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/trace.h"
#include "engine/storage/durable_file.h"
#include "tests/engine/file_faults.h"

namespace {

using enginetest::FailingFileCalls;
using enginetest::FileSizeLimit;

constexpr long long kDay = 1766577600;  // 2025-12-24, noon UTC

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("turnroll-services-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    file = (dir / "services.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  engine::GameServices Make() {
    engine::GameServices s(
        trace, [this] { return now; }, [this](std::string_view l) { log.emplace_back(l); });
    s.SetWallClock([this] { return today; });
    s.UseFile(file);
    return s;
  }
  std::filesystem::path dir;
  std::string file;
  engine::Trace trace;
  double now = 0;
  long long today = kDay;
  std::vector<std::string> log;
};

TEST_F(GameServicesTest, SignsInAMomentAfterInitialise) {
  auto services = Make();
  EXPECT_FALSE(services.IsInitialized());
  services.Initialize();
  EXPECT_FALSE(services.IsInitialized());
  now += engine::GameServices::kSignInSeconds;
  EXPECT_TRUE(services.IsInitialized());
}

TEST_F(GameServicesTest, BestScoresAndAchievementsSurviveARestart) {
  {
    auto services = Make();
    services.ReportScore("Leaderboard", 57);
    services.ReportScore("Leaderboard", 12);  // lower: the best stays
    services.UnlockAchievement("plumo_score50");
    services.UnlockAchievement("plumo_score50");
  }
  auto again = Make();
  EXPECT_EQ(again.BestScore("Leaderboard"), 57);
  EXPECT_TRUE(again.IsUnlocked("plumo_score50"));
  EXPECT_FALSE(again.IsUnlocked("plumo_score100"));
}

TEST_F(GameServicesTest, GarbageInTheFileIsSkippedWithOneLine) {
  std::ofstream(file) << "score Leaderboard 9\nunlock ok_name\n\xff\xfe junk\nscore bad name here\n"
                      << "unlock ../../etc\nscore Leaderboard notanumber\n";
  auto services = Make();
  EXPECT_EQ(services.BestScore("Leaderboard"), 9);
  EXPECT_TRUE(services.IsUnlocked("ok_name"));
  EXPECT_EQ(services.achievements().size(), 1u);
  ASSERT_EQ(log.size(), 1u);
}

// A disk that fills up mid-save: the records already kept stay in the file,
// the failure is one log line however many saves fail, and the next save
// once there is room writes everything.
TEST_F(GameServicesTest, AFullDiskKeepsTheOldFileAndSaysSoOnce) {
  auto services = Make();
  services.ReportScore("Leaderboard", 1);
  const std::string before = ReadAll(file);
  const std::string day = std::to_string(kDay);
  ASSERT_EQ(before, "best Leaderboard 1 " + day + "\nnewest Leaderboard 1 " + day + "\n");
  {
    FileSizeLimit full(8);  // bytes: less than one record
    services.ReportScore("Leaderboard", 2);
    services.UnlockAchievement("plumo_score50");
  }
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_FALSE(std::filesystem::exists(engine::durable::TemporaryFor(file)));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("game services: cannot save " + file), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("File too large"), std::string::npos) << log[0];
  EXPECT_EQ(services.BestScore("Leaderboard"), 2) << "kept for this run";

  services.ReportScore("Leaderboard", 3);
  EXPECT_EQ(ReadAll(file), "best Leaderboard 3 " + day + "\nbest Leaderboard 2 " + day +
                              "\nbest Leaderboard 1 " + day + "\nnewest Leaderboard 3 " + day +
                              "\nunlock plumo_score50 " + day + "\n");
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(GameServicesTest, ASaveFailingAtAnyStepKeepsTheOldRecords) {
  Make().ReportScore("Leaderboard", 1);
  const std::string before = ReadAll(file);
  for (int n = 1;; ++n) {
    std::ofstream(file, std::ios::trunc) << before;
    auto services = Make();
    log.clear();
    FailingFileCalls calls(n);
    {
      engine::durable::ScopedFileCalls use(calls);
      services.ReportScore("Leaderboard", 2);
    }
    if (calls.failed.empty()) break;
    if (calls.renamed) continue;  // the new records were already in place
    SCOPED_TRACE("call " + std::to_string(n) + " (" + calls.failed + ") fails");
    EXPECT_EQ(ReadAll(file), before);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("No space left on device"), std::string::npos) << log[0];
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Make().BestScore("Leaderboard"), 2);
}

}  // namespace
