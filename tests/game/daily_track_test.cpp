// The daily track: one track for everyone on a day, offered on the menu
// once the tutorial is done, counted like any round, and the day's best
// kept beside the progress.
#include "game/play/daily_track.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// Days are counted from 1970-01-01 as day 0, so a day number times this is the second at which
// that day begins.
constexpr long long kDay = 86400;
constexpr long long kChristmasEve = 20811;  // 2026-12-24

TEST(DailyCalendar, DaysNamesAndSeeds) {
  struct Case {
    long long seconds, day;
    const char* name;
  };
  // The edges of a day and of the calendar. Second 86399 is still day 0, and second -1 must round
  // down to day -1, where plain integer division would give 0. 2000 and 2024 are both leap years.
  const Case cases[] = {
      {0, 0, "1970-01-01"},
      {kDay - 1, 0, "1970-01-01"},
      {-1, -1, "1969-12-31"},
      {19782 * kDay + 43200, 19782, "2024-02-29"},
      {11017 * kDay, 11017, "2000-03-01"},
      {kChristmasEve * kDay + kDay - 1, kChristmasEve, "2026-12-24"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(daily::DayOf(c.seconds), c.day) << c.name;
    EXPECT_EQ(daily::DayName(c.day), c.name);
  }
  // The seed depends on the day alone, and neighbouring days must not share one.
  EXPECT_EQ(daily::TrackSeed(kChristmasEve), daily::TrackSeed(kChristmasEve));
  EXPECT_NE(daily::TrackSeed(kChristmasEve), daily::TrackSeed(kChristmasEve + 1));
}

TEST(DailyCalendar, TheDaysBestFile) {
  EXPECT_EQ(daily::ParseBest("2026-12-24 37\n"), (daily::Best{kChristmasEve, 37}));
  // A best of 0 is valid, and so is a missing newline. Day 19782 is a real 29 February, unlike the
  // one in 2025 refused below.
  EXPECT_EQ(daily::ParseBest("2024-02-29 0"), (daily::Best{19782, 0}));
  EXPECT_EQ(daily::ParseBest(daily::FormatBest({kChristmasEve, 12})),
            (daily::Best{kChristmasEve, 12}));
  // Parsing is strict: one space, a four-digit year, a date that exists, and a plain count with
  // nothing after it that is neither negative nor too large. Anything else gives no best at all,
  // not a partial one.
  for (const char* bad : {"", "2026-12-24", "2026-12-24 ", "2026-12-24 -3", "2026-12-24 3x",
                          "2026-02-30 5", "2025-02-29 5", "2026-13-01 5", "26-12-24 5",
                          "2026-12-24 99999999999", "2026-12-24  5", "\xff\xfe"}) {
    EXPECT_FALSE(daily::ParseBest(bad)) << bad;
  }
}

class DailyTrackTest : public RoundTest {
 protected:
  // Returns the blocks built from the press of the daily button until 1.5 s later, each as its
  // whole trace event, so comparing two lists compares every field and the order.
  static std::vector<std::string> DailyBlocks(uint64_t sessionSeed, long long day,
                                              sim::SessionConfig config = ReturningPlayer(0, 60)) {
    config.seed = sessionSeed;
    sim::Session s(config);
    // The clock stands still at one hour into the day, so the run cannot slip over midnight.
    s.engine().services().SetWallClock([day] { return day * kDay + 3600; });
    std::vector<std::string> blocks;
    s.SetTraceListener([&blocks](std::string_view line) {
      const auto e = nlohmann::json::parse(line);
      if (e["ev"] == "blockBuilt") blocks.push_back(e.dump());
    });
    s.Run(1.5);
    // Drops the blocks built while the menu was coming up, before the daily track was chosen.
    blocks.clear();
    EXPECT_TRUE(s.Press("DailyTrackButton"));
    s.Run(1.5);
    return blocks;
  }
};

TEST_F(DailyTrackTest, EveryoneGetsTheSameBlocksThatDay) {
  const auto a = DailyBlocks(1, kChristmasEve), b = DailyBlocks(99, kChristmasEve);
  // Checked first, since two empty lists would also be equal.
  ASSERT_EQ(a.size(), 13u);
  EXPECT_EQ(a, b);
  // The session seed is the same as for a, so only the day can make the difference.
  EXPECT_NE(a, DailyBlocks(1, kChristmasEve + 1));
}

TEST_F(DailyTrackTest, HiddenWhileTheTutorialIsPending) {
  sim::SessionConfig config = ReturningPlayer(3, 60);
  config.tutorialDone = false;
  sim::Session first(config);
  first.Run(1.5);
  // The button exists but is inactive, and pressing it must fail rather than start the track.
  ASSERT_TRUE(first.controller().dailyButton);
  EXPECT_FALSE(first.controller().dailyButton->activeInHierarchy());
  EXPECT_FALSE(first.Press("DailyTrackButton"));

  session.Run(1.5);
  EXPECT_TRUE(game().dailyButton->activeInHierarchy());
}

TEST_F(DailyTrackTest, ItsRoundCountsAndItsBestIsKeptForTheDayOnly) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("turnroll-daily-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  sim::SessionConfig config = ReturningPlayer(5, 60);
  config.progressFolder = folder;
  long long now = kChristmasEve * kDay + 600;
  // Plays one whole round in a new session and returns the best shown on the menu afterwards. The
  // calls share only the folder and the clock, so a best can reach the next call only through the
  // file.
  auto play = [&](bool daily, int points) -> std::string {
    sim::Session s(config);
    // Captured by reference, so moving now forward later changes the day for the sessions that
    // follow.
    s.engine().services().SetWallClock([&now] { return now; });
    s.Run(1.5);
    GameController& gc = s.controller();
    if (daily) {
      EXPECT_TRUE(s.Press("DailyTrackButton"));
      EXPECT_TRUE(gc.dailyRound);
    }
    const int roundsBefore = gc.roundsPlayed;
    EXPECT_TRUE(s.Press("StartGameCollider"));
    host::PerfectBot bot;
    while (!gc.gameOver && gc.shownPoints() < points) {
      engine::InputFrame input;
      input.pointerDown = bot.WantsTap(s.engine(), gc);
      s.Frame(input);
    }
    gc.GameOver(true);
    s.Run(2);
    EXPECT_EQ(gc.roundsPlayed, roundsBefore + 1);
    EXPECT_FALSE(gc.dailyRound) << "the next round is an ordinary one";
    // Back to the menu, where the best is read.
    EXPECT_TRUE(s.Press("ReplayButton"));
    s.Run(1.5);
    return gc.dailyBestText->text;
  };
  // The order of these calls matters, as each builds on the file left by the one before. An
  // ordinary round must not even create it.
  EXPECT_EQ(play(false, 4), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "daily.txt"));
  EXPECT_EQ(play(true, 6), "TODAY'S BEST: 6");
  EXPECT_EQ(play(true, 3), "TODAY'S BEST: 6") << "a lower round keeps the day's best";
  EXPECT_EQ(play(false, 9), "TODAY'S BEST: 6") << "an ordinary round is not the day's";
  std::ifstream file(folder / "daily.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}), "2026-12-24 6\n");
  now += kDay;  // the next day: yesterday's best is not shown
  EXPECT_EQ(play(false, 2), "");
  // A new day starts afresh: 2 replaces yesterday's 6 although it is lower.
  EXPECT_EQ(play(true, 2), "TODAY'S BEST: 2");

  // A damaged file: one line, left as it is, and the game goes on.
  std::ofstream(folder / "daily.txt") << "garbage";
  {
    sim::Session s(config);
    s.Run(0.2);
    int lines = 0;
    // rfind with position 0 matches only at the start of a line, and each match adds 1.
    for (const auto& line : s.platform().log) lines += line.rfind("daily: ", 0) == 0;
    EXPECT_EQ(lines, 1);
  }
  std::ifstream damaged(folder / "daily.txt");
  // Read after the session has closed, so neither loading nor shutting down may have rewritten the
  // file.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(damaged)), {}), "garbage");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game::testing
