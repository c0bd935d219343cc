// The local game services: sign-in delay, records kept in their file.
#include "engine/platform/game_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/trace.h"
#include "engine/platform/services_screens.h"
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

// A file that is there but cannot be read may still hold the player's
// records: it is named once and never written over.
TEST_F(GameServicesTest, AnUnreadableFileIsSaidOnceAndLeftAsItIs) {
  const std::filesystem::path elsewhere = dir / "elsewhere.txt";
  const std::string kept = "best Leaderboard 77 100\n";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(file); }, "not a regular file"},
      {"a link",
       [&] {
         std::ofstream(elsewhere) << kept;
         std::filesystem::create_symlink(elsewhere, file);
       },
       "symbolic link"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"too large", [&] { std::ofstream(file) << kept << std::string(2 << 20, '\n'); },
       "larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.make();
    const auto before = std::filesystem::symlink_status(file).type();
    // A pipe would wait for a writer, a folder throws.
    const bool readable = std::filesystem::is_regular_file(file);
    const std::string content = readable ? ReadAll(file) : "";
    log.clear();
    auto services = Make();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot read " + file), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(c.why), std::string::npos) << log[0];
    services.ReportScore("Leaderboard", 5);
    services.UnlockAchievement("plumo_score50");
    EXPECT_EQ(services.BestScore("Leaderboard"), 5) << "kept in memory";
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), before);
    if (readable) {
      EXPECT_EQ(ReadAll(file), content);
    }
    EXPECT_EQ(ReadAll(elsewhere.string()), std::filesystem::exists(elsewhere) ? kept : "");
    EXPECT_EQ(log.size(), 1u);
  }
}

}  // namespace

namespace {

using engine::GameServices;
using engine::SignIn;

// Each attempt settles a moment after it starts; a failed one leaves the
// services signed out until the next Initialize, which starts a new one.
TEST_F(GameServicesTest, SignInAttemptsEndAsTheSettingSays) {
  const struct {
    SignIn setting;
    std::vector<bool> attempts;  // signed in after each attempt
  } cases[] = {
      {SignIn::Succeeds, {true}},
      {SignIn::Fails, {false, false, false}},
      {SignIn::FailsOnce, {false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setting));
    auto services = Make();
    services.SetSignIn(c.setting);
    for (const bool signedIn : c.attempts) {
      services.Initialize();
      now += GameServices::kSignInSeconds / 2;
      services.Initialize();  // under way: the wait does not start again
      EXPECT_FALSE(services.IsInitialized());
      now += GameServices::kSignInSeconds / 2;
      EXPECT_EQ(services.IsInitialized(), signedIn);
    }
    services.Initialize();  // signed in stays signed in, signed out tries again
    EXPECT_EQ(services.IsInitialized(), c.attempts.back());
  }
}

TEST_F(GameServicesTest, NothingIsShownBeforeSignIn) {
  auto services = Make();
  std::vector<std::string> shown;
  services.SetPresenter([&](GameServices::Screen screen, std::string_view board) {
    shown.push_back(screen == GameServices::Screen::Leaderboard ? std::string(board) : "*");
  });
  services.ShowLeaderboard("Leaderboard");
  services.Initialize();
  services.ShowAchievements();
  EXPECT_TRUE(shown.empty());
  now += GameServices::kSignInSeconds;
  services.ShowLeaderboard("Leaderboard");
  services.ShowAchievements();
  EXPECT_EQ(shown, (std::vector<std::string>{"Leaderboard", "*"}));
}

// Highest first; of equal scores the one reported first stays above; the
// newest report is marked by its place among them, also once it has fallen
// off the end of the kept list.
TEST_F(GameServicesTest, KeepsTheBestScoresWithDatesAndRanksTheNewest) {
  auto services = Make();
  const long long points[] = {12, 57, 30, 57, 5};
  for (const long long p : points) {
    services.ReportScore("Leaderboard", p);
    today += 86400;
  }
  const GameServices::Board& board = services.board("Leaderboard");
  const std::vector<GameServices::Score> expected = {{57, kDay + 86400},
                                                     {57, kDay + 3 * 86400},
                                                     {30, kDay + 2 * 86400},
                                                     {12, kDay},
                                                     {5, kDay + 4 * 86400}};
  EXPECT_EQ(board.best, expected);
  bool listed = false;
  EXPECT_EQ(services.NewestRank("Leaderboard", &listed), 5);
  EXPECT_TRUE(listed);
  services.ReportScore("Leaderboard", 57);
  EXPECT_EQ(services.NewestRank("Leaderboard"), 3) << "below the two earlier 57s";

  for (size_t i = 0; i < GameServices::kKeptScores; ++i) services.ReportScore("Leaderboard", 100);
  services.ReportScore("Leaderboard", 1);
  EXPECT_EQ(services.board("Leaderboard").best.size(), GameServices::kKeptScores);
  EXPECT_EQ(services.NewestRank("Leaderboard", &listed), 26);
  EXPECT_FALSE(listed);
  EXPECT_EQ(services.BestScore("Leaderboard"), 100);

  // All of it, dates included, survives a restart.
  auto again = Make();
  EXPECT_EQ(again.board("Leaderboard").best, services.board("Leaderboard").best);
  EXPECT_EQ(again.board("Leaderboard").newest, services.board("Leaderboard").newest);
  EXPECT_EQ(again.NewestRank("Leaderboard"), 26);
  EXPECT_EQ(again.NewestRank("Other"), 0);
}

TEST_F(GameServicesTest, AnAchievementKeepsTheDateItWasFirstUnlocked) {
  {
    auto services = Make();
    services.UnlockAchievement("plumo_unlock1");
    today += 86400;
    services.UnlockAchievement("plumo_unlock1");
  }
  auto again = Make();
  EXPECT_EQ(again.UnlockedAt("plumo_unlock1"), kDay);
  EXPECT_EQ(again.UnlockedAt("plumo_unlock5"), std::nullopt);
}

// The first version kept one best per board and no dates: read as best
// scores of unknown date, and written in the new form by the next report.
TEST_F(GameServicesTest, TheFirstVersionsFileIsReadAndRewritten) {
  std::ofstream(file) << "score Leaderboard 41\nunlock plumo_score50\n";
  auto services = Make();
  EXPECT_EQ(services.board("Leaderboard").best, (std::vector<GameServices::Score>{{41, 0}}));
  EXPECT_FALSE(services.board("Leaderboard").newest);
  EXPECT_EQ(services.NewestRank("Leaderboard"), 0);
  EXPECT_EQ(services.UnlockedAt("plumo_score50"), 0);
  services.ReportScore("Leaderboard", 7);
  const std::string day = std::to_string(kDay);
  EXPECT_EQ(ReadAll(file), "best Leaderboard 41 0\nbest Leaderboard 7 " + day +
                               "\nnewest Leaderboard 7 " + day + "\nunlock plumo_score50 0\n");
  EXPECT_TRUE(log.empty());
}

// A damaged or edited file: what can be read is kept (sorted and cut to the
// kept length), the rest is skipped with one log line, and the next report
// writes the file whole again.
TEST_F(GameServicesTest, ADamagedFileYieldsWhatCanBeReadAndIsRebuilt) {
  std::string many;
  for (int i = 0; i < 40; ++i) many += "best Leaderboard " + std::to_string(i) + " 100\n";
  const struct {
    const char* what;
    std::string text;
    std::vector<GameServices::Score> best;
    std::optional<GameServices::Score> newest;
    size_t unlocked;
  } cases[] = {
      {"cut mid-line", "best Leaderboard 9 100\nbest Leaderboard 5", {{9, 100}}, {}, 0},
      {"out of order", "best Leaderboard 3 1\nbest Leaderboard 8 2\n", {{8, 2}, {3, 1}}, {}, 0},
      {"dates out of range",
       "best Leaderboard 4 -5\nnewest Leaderboard 4 99999999999999\n",
       {{4, 0}},
       GameServices::Score{4, 0},
       0},
      {"extra fields",
       "best Leaderboard 4 1 x\nnewest Leaderboard 4 1\nunlock a 1 2\n",
       {},
       GameServices::Score{4, 1},
       1},
      {"binary", std::string("\0\xff\x01\nbest\nunlock\n\xfe\xfe", 17), {}, {}, 0},
      {"an edited newest",
       "best Leaderboard 6 1\nnewest Leaderboard 60 9\n",
       {{6, 1}},
       GameServices::Score{60, 9},
       0},
      {"too many", many, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    log.clear();
    auto services = Make();
    const GameServices::Board& board = services.board("Leaderboard");
    if (std::string(c.what) == "too many") {
      ASSERT_EQ(board.best.size(), GameServices::kKeptScores);
      EXPECT_EQ(board.best.front().value, 39);
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(board.best, c.best);
      EXPECT_EQ(board.newest, c.newest);
      EXPECT_EQ(services.achievements().size(), c.unlocked);
      EXPECT_LE(log.size(), 1u);
    }
    services.NewestRank("Leaderboard");  // an edited newest has a place too

    services.ReportScore("Leaderboard", 2);
    auto reread = Make();
    EXPECT_EQ(reread.board("Leaderboard").best, services.board("Leaderboard").best);
    EXPECT_EQ(reread.board("Leaderboard").newest, (GameServices::Score{2, kDay}));
    EXPECT_EQ(reread.achievements(), services.achievements());
  }
}

TEST(ServicesScreenDates, ShowTheDayOrNothingWhenUnknown) {
  EXPECT_EQ(engine::ServicesScreens::DateText(kDay), "2025-12-24");
  EXPECT_EQ(engine::ServicesScreens::DateText(0), "");
}

}  // namespace
