// Sharing the score: the message of each platform and language as the share
// button hands it over at the end of its frame, and the moment it is read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// A score screen after a round of `points`, in a language on a platform.
class ShareSession {
 public:
  ShareSession(std::string language, engine::PlatformKind platform)
      : session(Config(std::move(language), platform)) {
    session.SetTraceListener(
        [this](std::string_view line) { events.push_back(nlohmann::json::parse(line)); });
  }
  static sim::SessionConfig Config(std::string language, engine::PlatformKind platform) {
    sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
    config.language = std::move(language);
    config.platform = platform;
    return config;
  }
  void ShowScoreScreenAfter(int points) {
    GameController& g = session.controller();
    session.Run(1.5);
    g.StartRolling();
    session.Run(0.2);
    g.score = g.scoreCryptor + points;
    g.GameOver(true);
    session.Run(1.0);
    ASSERT_TRUE(g.scoreScreenShown());
  }
  std::vector<nlohmann::json> Named(const char* name) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["ev"] == name) out.push_back(e);
    return out;
  }

  sim::Session session;
  std::vector<nlohmann::json> events;
};

TEST(ShareScore, TheButtonSharesTheMessageOfEachPlatformAndLanguage) {
  struct Case {
    const char* language;
    engine::PlatformKind platform;
    int points;
    const char* message;
  };
  const Case cases[] = {
      {"English", engine::PlatformKind::Android, 23,
       "I scored 23 points in Turnroll! Can you beat me? "
       "https://play.google.com/store/apps/details?id=com.brindlex.turnroll"},
      {"English", engine::PlatformKind::IPhone, 23,
       "I scored 23 points in Turnroll! Can you beat me? "
       "https://apps.apple.com/app/turnroll/id1000000020"},
      // Neither phone: the store piece is one space after the separator.
      {"English", engine::PlatformKind::Other, 23,
       "I scored 23 points in Turnroll! Can you beat me?  "},
      {"English", engine::PlatformKind::Other, 0,
       "I scored 0 points in Turnroll! Can you beat me?  "},
      {"Russian", engine::PlatformKind::Android, 0,
       "Я набрал 0 очков в Turnroll! Сможешь больше? "
       "https://play.google.com/store/apps/details?id=com.brindlex.turnroll"},
      {"Chinese", engine::PlatformKind::IPhone, 0,
       "我在 0 分的成绩玩 Turnroll！你能超过我吗？ "
       "https://apps.apple.com/app/turnroll/id1000000020"},
      {"Chinese", engine::PlatformKind::Other, 140,
       "我在 140 分的成绩玩 Turnroll！你能超过我吗？  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.points));
    ShareSession s(c.language, c.platform);
    s.ShowScoreScreenAfter(c.points);
    s.events.clear();
    ASSERT_TRUE(s.session.Press("ShareButton"));
    // The button clicks; the share waits for the end of the frame.
    const auto sounds = s.Named("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "button");
    EXPECT_TRUE(s.Named("share").empty());
    s.session.Frame();

    const auto shares = s.Named("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["file"], "screenShot");
    EXPECT_EQ(shares[0]["message"], c.message);
    EXPECT_EQ(shares[0]["subject"], "");
    // Headless draws nothing: the message goes without a picture.
    const auto& recorded = s.session.platform().shares;
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_FALSE(recorded[0].withPicture);
    EXPECT_EQ(recorded[0].message, c.message);
    // The player hears the click and sees nothing else from the game.
    EXPECT_TRUE(s.Named("toast").empty());
    EXPECT_TRUE(s.session.platform().toasts.empty());
  }
}

// No guard: a share asked for in a rolling round carries the points shown
// at the end of that frame, not those at the moment of the call.
TEST(ShareScore, ThePointsAreReadAtTheEndOfTheFrame) {
  ShareSession s("English", engine::PlatformKind::Other);
  GameController& g = s.session.controller();
  s.session.Run(1.5);
  g.StartRolling();
  s.session.Run(0.2);
  g.score = g.scoreCryptor + 4;
  g.ShareScore();
  EXPECT_TRUE(s.Named("share").empty());  // not before its frame ends
  g.score = g.scoreCryptor + 5;
  s.session.Frame();
  const auto shares = s.Named("share");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["message"], "I scored 5 points in Turnroll! Can you beat me?  ");
  EXPECT_FALSE(g.gameOver);  // the round rolls on
  s.session.Run(0.5);
  EXPECT_EQ(s.Named("share").size(), 1u);
}

}  // namespace
}  // namespace game::testing
