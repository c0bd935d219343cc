// The publisher's pages (the app link first, the web page half a second
// later unless the app took over), the studio's pages through the activity
// bridge and this game's store page, as the trace shows them.
#include <algorithm>
#include <functional>

#include "engine/storage/preference_store.h"
#include "game/scene/build_settings.h"
#include "host/script.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// Drives whole game sessions through their link buttons and handlers, then compares the addresses
// opened with those in the build settings. The fixture tests share the round fixture's session and
// read its recorded events, clearing them where only a later action should count. The other tests
// build their own sessions, to choose the platform, keep a store across launches or run a press
// script. Each session first runs 1.5 seconds before anything is pressed or called, and delayed
// pages are checked by running the session past the half second.
constexpr double kMenuTimeScale = 0.9;
// Session time is unscaled while the game's clock runs at 0.9 on the menu, so the wait is divided:
// 0.45 game seconds need 0.5 session seconds.
double MenuSeconds(double gameSeconds) { return gameSeconds / kMenuTimeScale; }

class SocialLinksTest : public RoundTest {
 protected:
  // Keeps the order of the events, so comparing the result checks which address came first as well
  // as how many opened. It covers everything since the events were last cleared.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const auto& e : EventsNamed("url")) out.push_back(e["address"]);
    return out;
  }
  size_t Sounds() const { return EventsNamed("sound").size(); }
  const BuildSettings& settings = BuiltInSettings();
};

TEST_F(SocialLinksTest, TheMenusLikeButtonOpensTheAppThenThePageAndGoes) {
  session.Run(1.5);
  ASSERT_TRUE(session.Press("LikeButton"));
  EXPECT_EQ(Sounds(), 1u);
  EXPECT_EQ(engine().preferences().GetInt("FacebookLike", 0), 1);
  EXPECT_EQ(Opened(), std::vector<std::string>{settings.facebookPage});
  // The button is looked for a frame after the press, so its removal need not be complete within
  // the press itself.
  session.Frame();
  EXPECT_FALSE(game().facebookBtn) << "gone for good";
  EXPECT_FALSE(engine().touchControls().Find("LikeButton"));
  session.Run(MenuSeconds(0.45));
  EXPECT_EQ(Opened().size(), 1u) << "not before half a second";
  // Adds up to at least 0.55 game seconds since the press, just past the half second, so the page
  // has to open between the two checks.
  session.Run(MenuSeconds(0.1));
  EXPECT_EQ(Opened(), (std::vector<std::string>{settings.facebookPage, settings.facebookURL}));
}

TEST(LikeLaunchTest, TheLikeButtonStaysGoneAtTheNextLaunch) {
  // Declared outside both sessions because the config only points to it: it has to outlive them
  // and is what carries the like from one to the other.
  engine::PreferenceStore store;
  sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
  config.store = &store;
  {
    // The inner scope ends the first session before the second starts, as a real relaunch would,
    // so nothing in memory can hide a value that was not stored.
    sim::Session first(config);
    first.Run(1.5);
    ASSERT_TRUE(first.Press("LikeButton"));
  }
  sim::Session second(config);
  second.Run(1.5);
  EXPECT_FALSE(second.controller().facebookBtn);
  EXPECT_FALSE(second.engine().touchControls().Find("LikeButton"));
}

// The shop's like tile is pressed while the menu, and its like button, are
// hidden: the button must not come back with the menu.
TEST_F(SocialLinksTest, ALikeFromTheShopRemovesTheMenusLikeButtonToo) {
  session.Run(1.5);
  ASSERT_TRUE(session.Press("ShopButton"));
  session.Run(1.5);
  // Without this check the test could pass for the wrong reason, with the button already gone
  // before the like.
  ASSERT_TRUE(game().facebookBtn) << "the menu's like button is there, hidden";
  game().FacebookLike();
  EXPECT_EQ(engine().preferences().GetInt("FacebookLike", 0), 1);
  ASSERT_TRUE(session.Press("ShopBackButton"));
  session.Run(2.5);
  EXPECT_FALSE(game().facebookBtn);
  EXPECT_FALSE(engine().touchControls().Find("LikeButton"));
}

TEST_F(SocialLinksTest, ALikeWithTheButtonGoneStillStoresAndOpens) {
  session.Run(1.5);
  game().FacebookLike();
  session.Run(1);
  ASSERT_FALSE(game().facebookBtn);
  // Drops the first like's click and pages, so the one sound and two addresses below can only come
  // from the second call.
  events.clear();
  game().FacebookLike();
  session.Run(1);
  EXPECT_EQ(Sounds(), 1u);
  EXPECT_EQ(engine().preferences().GetInt("FacebookLike", 0), 1);
  EXPECT_EQ(Opened(), (std::vector<std::string>{settings.facebookPage, settings.facebookURL}));
}

// Leaving the game (a pause either way, or a loss of focus) at any time
// before the half second skips the web page once, and only once.
TEST_F(SocialLinksTest, TheWebPageIsSkippedOnceAfterTheGameWasLeft) {
  struct Case {
    const char* what;
    // True leaves the game two seconds before the follow; false leaves it 0.2 game seconds after,
    // while the web page is still pending.
    bool beforeTheTap;
    std::function<void(engine::Engine&)> leave;
  };
  const Case cases[] = {
      {"focus lost within the half second", false, [](engine::Engine& e) { e.Focus(false); }},
      {"paused within the half second", false, [](engine::Engine& e) { e.Pause(true); }},
      {"resumed within the half second", false, [](engine::Engine& e) { e.Pause(false); }},
      {"focus lost earlier", true, [](engine::Engine& e) { e.Focus(false); }},
  };
  session.Run(1.5);
  // The cases share one session, so each must end with the mark of having left used up, or the
  // next case would start with it set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.beforeTheTap) {
      c.leave(engine());
      session.Run(2);
    }
    events.clear();
    game().TwitterFollow();
    session.Run(MenuSeconds(0.2));
    if (!c.beforeTheTap) c.leave(engine());
    // Brings the time since the follow to 0.7 game seconds, so a missing web page was skipped and
    // is not merely late.
    session.Run(MenuSeconds(0.5));
    EXPECT_EQ(Opened(), std::vector<std::string>{settings.twitterPage});
    EXPECT_FALSE(game().leftApp);
    // The next follow finds the app did not take over: the page follows.
    events.clear();
    game().TwitterFollow();
    session.Run(MenuSeconds(0.6));
    EXPECT_EQ(Opened(), (std::vector<std::string>{settings.twitterPage, settings.twitterURL}));
    EXPECT_EQ(engine().preferences().GetInt("FacebookLike", 0), 0) << "a follow stores nothing";
  }
}

// A gained focus is no sign of having left.
TEST_F(SocialLinksTest, FocusGainedKeepsTheWebPage) {
  session.Run(1.5);
  game().TwitterFollow();
  // Comes inside the half second, where a loss of focus would have cancelled the web page.
  engine().Focus(true);
  session.Run(MenuSeconds(0.6));
  EXPECT_EQ(Opened(), (std::vector<std::string>{settings.twitterPage, settings.twitterURL}));
}

TEST_F(SocialLinksTest, RateIsSilentWhileARoundRolls) {
  StartRound();
  session.Frame();
  ASSERT_FALSE(game().gameOver);
  events.clear();
  // No frame runs between the call and the checks, so they cover what the handler does at once;
  // the studio's page below must likewise open within its own call.
  game().RateBtn();
  EXPECT_EQ(Sounds(), 0u);
  EXPECT_TRUE(Opened().empty());
  // The studio's and the publisher's pages do not look at the round.
  game().TwitterTesohaFollow();
  EXPECT_EQ(EventsNamed("bridge").size(), 1u);
  EXPECT_EQ(Opened(), std::vector<std::string>{settings.tesohaTwitterURL});
}

struct RateCase {
  engine::PlatformKind platform;
  const char* button;
  std::string address;  // empty: only the click
};

class RateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTest, OpensThisGamesStorePageOnPhonesOnly) {
  const RateCase& c = GetParam();
  sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
  config.platform = c.platform;
  sim::Session session(config);
  std::vector<std::string> opened, sounds;
  session.SetTraceListener([&](std::string_view line) {
    auto e = nlohmann::json::parse(line);
    if (e["ev"] == "url") opened.push_back(e["address"]);
    if (e["ev"] == "sound") sounds.push_back(e["name"]);
  });
  session.Run(1.5);
  // Wrapped in a string to compare the text, since comparing two char pointers would compare
  // addresses. The score screen's button needs a finished round, so one is started and ended at
  // once.
  if (std::string(c.button) == "ScoreRateButton") {
    session.controller().StartRolling();
    session.controller().GameOver(false);
    session.Run(2);
  }
  // Only the sounds are cleared, since the start and the round may have played some. The addresses
  // are kept, so a page opened before the press also fails the test.
  sounds.clear();
  ASSERT_TRUE(session.Press(c.button));
  EXPECT_EQ(sounds, std::vector<std::string>{"button"});
  EXPECT_EQ(opened,
            c.address.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.address});
}

INSTANTIATE_TEST_SUITE_P(Platforms, RateTest,
                         ::testing::Values(RateCase{engine::PlatformKind::Other, "RateButton", ""},
                                           RateCase{engine::PlatformKind::Android, "RateButton",
                                                    BuiltInSettings().androidStoreURL},
                                           RateCase{engine::PlatformKind::IPhone, "RateButton",
                                                    BuiltInSettings().iphoneStoreURL},
                                           RateCase{engine::PlatformKind::Android,
                                                    "ScoreRateButton",
                                                    BuiltInSettings().androidStoreURL}));

// Whatever a script presses, on any platform, only the build settings'
// addresses open; an address put anywhere else is refused with a log line.
TEST(OnlySettingsAddresses, NoButtonOpensAnythingElse) {
  const std::vector<std::string> allowed = AllowedAddresses(BuiltInSettings());
  // Each line is a time in seconds and a press. The last comes at 4.8 and the session runs to 6,
  // which leaves time for a delayed page to open and be checked.
  const char* presses =
      "1.5 press LikeButton\n2 press RateButton\n2.5 press SettingsButton\n"
      "4 press TesohaLikeButton\n4.2 press TesohaFollowButton\n4.4 press HoplinButton\n"
      "4.6 press StrabonButton\n4.8 press PrivacyButton\n";
  host::ScriptResult script = host::ParseScript(presses);
  ASSERT_TRUE(script.script) << script.error;
  for (auto platform :
       {engine::PlatformKind::Other, engine::PlatformKind::Android, engine::PlatformKind::IPhone}) {
    sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
    config.platform = platform;
    config.script = &*script.script;
    sim::Session session(config);
    session.Run(6);
    // An empty list would let the loop below pass without checking a single address.
    ASSERT_FALSE(session.platform().openedUrls.empty());
    for (const std::string& url : session.platform().openedUrls) {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), url), allowed.end()) << url;
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(session.platform().log.empty()) << session.platform().log.front();
  }
}

TEST_F(SocialLinksTest, AnAddressOutsideTheSettingsIsRefused) {
  // The address is a static member shared by every session in the process, so it is saved here and
  // put back before the checks, keeping later tests unaffected.
  const std::string page = GameController::facebookPage;
  GameController::facebookPage = "fb://page/999";
  session.Run(1.5);
  game().FacebookLike();
  session.Run(1);
  GameController::facebookPage = page;
  // A refused app link does not count as leaving the game, so the web page still follows, and the
  // trace and the platform agree that it alone opened.
  EXPECT_EQ(Opened(), std::vector<std::string>{settings.facebookURL});
  EXPECT_EQ(session.platform().openedUrls, std::vector<std::string>{settings.facebookURL});
  ASSERT_EQ(session.platform().log.size(), 1u);
  EXPECT_NE(session.platform().log[0].find("fb://page/999"), std::string::npos);
}

}  // namespace
}  // namespace game::testing
