// The rewarded video on the score screen, against a scripted SDK.
#include "game/services/ad_script.h"
#include "sdk/publisher_sdk.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// Stands in for the ad SDK so that a test decides when a video is available and whether it is
// paid. The game polls the availability after a round, shows its button and announces the offer;
// pressing the button hands over a callback, which waits in pending until the test calls it.
// VideoTest installs the script around each test, and EndRound brings the game to the screen where
// the offer appears.
class ScriptedAds final : public sdk::Advertisement {
 public:
  bool available = false;
  std::vector<std::string> offers, shown;
  // Empty until a video has been shown, and calling an empty std::function throws, so tests press
  // the button first.
  std::function<void(bool)> pending;
  bool IsRewardedVideoAvailable() override { return available; }
  void NotifyRewardedOpportunity(std::string_view placement) override {
    offers.emplace_back(placement);
  }
  void ShowRewardedVideo(std::string_view placement, std::function<void(bool)> done) override {
    shown.emplace_back(placement);
    pending = std::move(done);
  }
};

class VideoTest : public RoundTest {
 protected:
  // The session is a base class member and already exists here, so the script is in place only for
  // what the game asks from its first frame on.
  void SetUp() override { sdk::PublisherSdk::Install(&ads, nullptr); }
  // ads is destroyed before the base class's session, so the SDK must let go of it first.
  void TearDown() override { sdk::PublisherSdk::Install(nullptr, nullptr); }
  // No taps are given: the round has to end by itself for the loop to stop.
  void EndRound() {
    StartRound();
    while (!game().gameOver) session.Frame();
  }
  engine::GameObject& button() { return *game().videoAdButton; }
  ScriptedAds ads;
};

TEST_F(VideoTest, AvailableAtGameOverShowsTheButtonAtOnce) {
  ads.available = true;
  StartRound();
  while (!game().gameOver) session.Frame();
  // Activated in the frame that began the game-over sequence.
  EXPECT_TRUE(button().activeSelf());
  EXPECT_EQ(ads.offers, std::vector<std::string>{"plumo_gameOverScreen"});
  session.Run(3);
  EXPECT_EQ(ads.offers.size(), 1u);  // once per hidden-to-shown change
  EXPECT_NEAR(button().transform().localPosition().x, 0.25f, 1e-4);
}

TEST_F(VideoTest, LaterAvailabilityShowsWithinASecondAndStays) {
  EndRound();
  session.Run(2);
  EXPECT_FALSE(button().activeSelf());
  ads.available = true;
  // Slightly over a second, so that one check of the poll falls inside wherever it stood.
  session.Run(1.05);
  EXPECT_TRUE(button().activeSelf());
  ads.available = false;
  session.Run(2);
  EXPECT_TRUE(button().activeSelf());
}

TEST_F(VideoTest, APaidVideoAddsAHundredGemsAndStoresThem) {
  // Stored before the first frame, so the game loads it. The untapped round adds no gems, and the
  // payment gives 250 + 100 = 350.
  engine().preferences().SetInt("GemCount", 250);
  ads.available = true;
  EndRound();
  session.Run(1.0);
  ASSERT_TRUE(session.Press("VideoButton"));
  EXPECT_FALSE(button().activeSelf());  // hidden at once, not after a slide
  // The poll could run on either object, so both counts must be zero.
  EXPECT_EQ(
      game().RunningCount("CheckVideoAds") + game().adController->RunningCount("CheckVideoAds"), 0);
  ASSERT_EQ(ads.shown, std::vector<std::string>{"rewarded_for_100_gems"});
  events.clear();
  ads.pending(true);
  EXPECT_EQ(game().gemCount, 350);
  EXPECT_EQ(game().gemCountText->text, "350 X");
  EXPECT_EQ(engine().preferences().GetInt("GemCount"), 350);
  std::vector<std::string> sounds;
  for (const auto& e : EventsNamed("sound")) sounds.push_back(e["name"]);
  EXPECT_EQ(sounds, (std::vector<std::string>{"changeColorSound", "purchase"}));
  // ads.available is still true here, so only the finished offer keeps the button hidden.
  session.Run(3);
  EXPECT_FALSE(button().activeSelf());  // not offered again on this screen
}

TEST_F(VideoTest, AnUnpaidVideoGivesNothing) {
  ads.available = true;
  EndRound();
  session.Run(1.0);
  ASSERT_TRUE(session.Press("VideoButton"));
  const int gems = game().gemCount;
  ads.pending(false);
  EXPECT_EQ(game().gemCount, gems);
}

TEST_F(VideoTest, ReplaySlidesTheButtonOutAndStopsThePoll) {
  ads.available = true;
  EndRound();
  session.Run(1.0);
  ASSERT_TRUE(session.Press("ReplayButton"));
  // The poll must stop at the press, while the button is still sliding, or it could offer the
  // video again.
  EXPECT_EQ(game().adController->RunningCount("CheckVideoAds"), 0);
  EXPECT_TRUE(button().activeSelf());
  session.Run(0.6 / 0.9);
  EXPECT_FALSE(button().activeSelf());
  EXPECT_NEAR(button().transform().localPosition().x, 1.0f, 1e-4);
}

}  // namespace
}  // namespace game::testing
