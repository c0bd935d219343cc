// The local game services: sign-in delay, records kept in their file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/trace.h"
#include "engine/platform/game_services.h"

namespace {

class GameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("turnroll-services-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    file = (dir / "services.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  engine::GameServices Make() {
    engine::GameServices s(trace, [this] { return now; }, [this](std::string_view l) { log.emplace_back(l); });
    s.UseFile(file);
    return s;
  }
  std::filesystem::path dir;
  std::string file;
  engine::Trace trace;
  double now = 0;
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

}  // namespace
