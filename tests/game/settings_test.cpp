// The settings screen: its slide in and out, the sound switch, the
// tutorial reset, the privacy form, the studio's pages and the sibling
// games' store pages, each reached through its button as a player would.
#include "game/settings/settings.h"

#include <unistd.h>

#include <filesystem>

#include "game/common/scene_contract.h"
#include "game/scene/build_settings.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// The menu runs at 0.9 of real time, so a wait given in game seconds is divided by it before the
// session runs: 0.8 game seconds need about 0.889 real seconds.
constexpr double kMenuTimeScale = 0.9;
// Real seconds for this much game time on the menu.
double MenuSeconds(double gameSeconds) { return gameSeconds / kMenuTimeScale; }

class SettingsTest : public RoundTest {
 protected:
  // Each trace line is parsed as it arrives, and for a sound the listener's volume is sampled
  // inside the callback. Reading the volume after a press would show only its final value, not
  // what held when the sound was traced.
  SettingsTest() {
    session.SetTraceListener([this](std::string_view line) {
      events.push_back(nlohmann::json::parse(line));
      if (events.back()["ev"] == "sound") listenerAtSound.push_back(engine().listener().volume);
    });
  }

  // Leaves the screen fully in and both records empty, so a test counts only what its own presses
  // cause. A failed ASSERT here returns from this helper alone; the calling test goes on.
  void Open() {
    session.Run(1.5);  // the menu is up
    ASSERT_TRUE(session.Press("SettingsButton"));
    session.Run(MenuSeconds(0.8));  // the slide is over
    ASSERT_TRUE(game().settingsGO);
    events.clear();
    listenerAtSound.clear();
  }
  // Valid only while the screen exists: from the press that opens it until the end of its closing
  // slide, when settingsGO becomes null.
  Settings& screen() { return *game().settingsGO->GetComponent<Settings>(); }
  // Keeps the order of the trace and any duplicates, so comparing with a one-element vector also
  // proves that nothing was opened twice.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const auto& e : EventsNamed("url")) out.push_back(e["address"]);
    return out;
  }

  std::vector<float> listenerAtSound;  // the listener's volume as each sound started
};

// Does not use Open(), which would clear the opening click and the "screen" event that this test
// checks.
TEST_F(SettingsTest, OpensBesideTheMenuAndClosesBackIntoIt) {
  session.Run(1.5);
  engine::Transform& camera = engine().mainCamera()->transform();
  ASSERT_TRUE(session.Press("SettingsButton"));
  ASSERT_TRUE(game().settingsGO);
  EXPECT_EQ(EventsNamed("sound").size(), 1u);
  // The collider that starts a round goes off in the press itself, before the slide has run a
  // frame.
  EXPECT_FALSE(game().startGameCollider->activeSelf());
  session.Run(MenuSeconds(0.8));
  EXPECT_NEAR(camera.localPosition().x, -10, 1e-4);
  EXPECT_NEAR(game().settingsGO->transform().localPosition().x, 0, 1e-4);
  EXPECT_NEAR(game().gemCountGO->transform().localPosition().y, 0.22f, 1e-4);
  EXPECT_FALSE(game().mainMenuScreen->activeSelf());
  // Every button the player sees can be pressed.
  for (const char* name :
       {"SettingsBackButton", "SoundButton", "ResetTutorialButton", "PrivacyButton",
        "TesohaLikeButton", "TesohaFollowButton", "HoplinButton", "StrabonButton"}) {
    EXPECT_TRUE(engine().touchControls().Find(name)) << name;
  }

  ASSERT_TRUE(session.Press("SettingsBackButton"));
  // Both come back in the closing press, not at the end of the slide, so the menu is already there
  // while the camera travels back to it.
  EXPECT_TRUE(game().startGameCollider->activeSelf());
  EXPECT_TRUE(game().mainMenuScreen->activeSelf());
  // Two waits bracket the end of the closing slide: the screen still exists after 0.65 game
  // seconds and is gone after 0.65 + 0.1 = 0.75.
  session.Run(MenuSeconds(0.65));
  EXPECT_TRUE(game().settingsGO) << "freed only when its slide ends";
  session.Run(MenuSeconds(0.1));
  EXPECT_FALSE(game().settingsGO);
  EXPECT_NEAR(camera.localPosition().x, 0, 1e-4);
  EXPECT_NEAR(game().gemCountGO->transform().localPosition().y, 0.04f, 1e-4);
  // Filtered by name, as other screens write "screen" events too. One true and then one false
  // means a single opening and a single closing.
  std::vector<bool> shown;
  for (const auto& e : EventsNamed("screen")) {
    if (e["name"] == "Settings") shown.push_back(e["shown"]);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(SettingsTest, ASecondPressWhileTheScreenExistsOnlyClicks) {
  Open();
  // Kept only to compare identity after the second press; it is never dereferenced, so it may
  // dangle once the slide has ended.
  const engine::GameObject* first = game().settingsGO.get();
  ASSERT_TRUE(session.Press("SettingsBackButton"));
  session.Run(MenuSeconds(0.3));  // half way out
  events.clear();
  ASSERT_TRUE(session.Press("SettingsButton"));
  EXPECT_EQ(EventsNamed("sound").size(), 1u);
  EXPECT_EQ(game().settingsGO.get(), first);
  // 0.3 + 0.5 = 0.8 game seconds after the back press, enough for one closing slide. Had the press
  // in between restarted or reversed the slide, the screen would still be here.
  session.Run(MenuSeconds(0.5));
  EXPECT_FALSE(game().settingsGO);
  EXPECT_NEAR(engine().mainCamera()->transform().localPosition().x, 0, 1e-4);
  ASSERT_TRUE(session.Press("SettingsButton"));  // once it is gone, it opens again
  EXPECT_TRUE(game().settingsGO);
}

TEST_F(SettingsTest, MutingIsSilentAndUnmutingClicks) {
  Open();
  ASSERT_TRUE(session.Press("SoundButton"));
  EXPECT_FALSE(game().volumeOn);
  EXPECT_FALSE(screen().volumeGO->activeSelf());
  // The fallback is the opposite of the expected value, so a key that was never stored fails the
  // check. The read after unmuting falls back to 0 for the same reason.
  EXPECT_EQ(engine().preferences().GetInt("Volume", 1), 0);
  ASSERT_TRUE(session.Press("SoundButton"));
  EXPECT_TRUE(game().volumeOn);
  EXPECT_TRUE(screen().volumeGO->activeSelf());
  EXPECT_EQ(engine().preferences().GetInt("Volume", 0), 1);
  // Each press clicks after the switch: unheard when muting, heard after.
  EXPECT_EQ(listenerAtSound, (std::vector<float>{0, 1}));
}

// Two sessions share one progress folder, so the stored preference is all that can carry the mute
// from the first to the second.
TEST(SettingsLaunchTest, MuteIsStoredAndAppliedAtTheNextLaunch) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("turnroll-settings-test-" + std::to_string(getpid()));
  // A failed ASSERT returns before the cleanup at the end, and process ids are reused, so an old
  // folder may be lying here.
  std::filesystem::remove_all(folder);
  sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
  config.progressFolder = folder;
  {
    // The block ends this session before the second one is built on the same folder.
    sim::Session first(config);
    first.Run(1.5);
    ASSERT_TRUE(first.Press("SettingsButton"));
    first.Run(1);
    ASSERT_TRUE(first.Press("SoundButton"));
    first.Run(0.2);
  }
  {
    sim::Session second(config);
    // One frame only: the mute must be in force from the start of the launch, not first when the
    // settings screen opens.
    second.Frame();
    EXPECT_FALSE(second.controller().volumeOn);
    EXPECT_EQ(second.engine().listener().volume, 0);
    second.Run(1.5);
    ASSERT_TRUE(second.Press("SettingsButton"));
    second.Frame();  // the screen's first frame reads "Volume"
    auto* settings = second.controller().settingsGO->GetComponent<Settings>();
    EXPECT_FALSE(settings->volumeGO->activeSelf()) << "the switch shows sound off";
  }
  std::filesystem::remove_all(folder);
}

// Counts active containers only, and starts from an empty vector on each call, so two counts can
// be compared directly.
int TutorialContainers(engine::Engine& engine) {
  std::vector<engine::GameObject*> found;
  engine.scene().FindAllActiveWithTag(tags::kTutorialContainer, found);
  return static_cast<int>(found.size());
}

TEST_F(SettingsTest, ResetSetsTheTutorialUpOnlyOnceItWasDone) {
  Open();
  // Precondition: 0 means the tutorial was done. With 1 it would already be pending, and the press
  // would only click.
  ASSERT_EQ(game().showTutorial, 0);
  ASSERT_TRUE(session.Press("ResetTutorialButton"));
  EXPECT_EQ(game().showTutorial, 1);
  EXPECT_EQ(engine().preferences().GetInt("ShowTutorial", 0), 1);
  session.Frame();
  EXPECT_EQ(TutorialContainers(engine()), 1);
  // Pending now: a second press only clicks and makes no second set.
  ASSERT_TRUE(session.Press("ResetTutorialButton"));
  session.Frame();
  EXPECT_EQ(TutorialContainers(engine()), 1);
  EXPECT_EQ(EventsNamed("sound").size(), 2u);

  ASSERT_TRUE(session.Press("SettingsBackButton"));
  // Longer than the closing slide, so the start collider is pressed with the settings screen gone.
  session.Run(MenuSeconds(1.1));
  ASSERT_TRUE(session.Press("StartGameCollider"));
  session.Frame();
  ASSERT_FALSE(game().gameOver);
  // The pointer is tested first because the tutorial object may be null. activeInHierarchy also
  // needs every parent to be active, not just the object's own flag.
  EXPECT_TRUE(game().tutorial2 && game().tutorial2->activeInHierarchy()) << "a tutorial round";
}

TEST_F(SettingsTest, PrivacyOpensTheSdksForm) {
  Open();
  ASSERT_TRUE(session.Press("PrivacyButton"));
  EXPECT_EQ(EventsNamed("sound").size(), 1u);
  const auto screens = EventsNamed("screen");
  // back() on an empty vector is undefined, so the test must stop here if no screen was traced.
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back()["name"], "PrivacyForm");
  EXPECT_EQ(screens.back()["shown"], true);
  EXPECT_TRUE(EventsNamed("log").empty()) << "the screen's button logs nothing";
}

// Off Android the engine's stand-ins open the studio's pages.
TEST_F(SettingsTest, StudioButtonsCallTheActivityByName) {
  const BuildSettings& s = BuiltInSettings();
  struct Case {
    const char* button;
    const char* method;
    std::string page;
    size_t clicks;  // the follow button clicks, and so does the controller
  };
  const Case cases[] = {{"TesohaLikeButton", "FacebookAndroidLikeTesoha", s.tesohaFacebookURL, 1},
                        {"TesohaFollowButton", "TwitterTesohaFollow", s.tesohaTwitterURL, 2}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both cases run on one open screen. Without this the second would count 1 + 2 = 3 sounds and
    // two bridge calls.
    events.clear();
    ASSERT_TRUE(session.Press(c.button));
    EXPECT_EQ(EventsNamed("sound").size(), c.clicks);
    const auto bridge = EventsNamed("bridge");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0]["method"], c.method);
    EXPECT_EQ(Opened(), std::vector<std::string>{c.page});
  }
}

struct StoreCase {
  engine::PlatformKind platform;
  const char* button;
  std::string address;  // empty: nothing opens
};

// The platform is part of the session's configuration, so each case builds its own session instead
// of sharing a fixture's.
class SiblingGameTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SiblingGameTest, OpensTheStorePageOfItsPlatformOnly) {
  const StoreCase& c = GetParam();
  sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
  config.platform = c.platform;
  sim::Session session(config);
  std::vector<nlohmann::json> events;
  session.SetTraceListener(
      [&](std::string_view line) { events.push_back(nlohmann::json::parse(line)); });
  session.Run(1.5);
  ASSERT_TRUE(session.Press("SettingsButton"));
  session.Run(1);
  events.clear();
  ASSERT_TRUE(session.Press(c.button));
  // Gives a delayed second address or sound time to appear before the exact lists are compared.
  session.Run(1);
  std::vector<std::string> opened, sounds;
  for (const auto& e : events) {
    if (e["ev"] == "url") opened.push_back(e["address"]);
    if (e["ev"] == "sound") sounds.push_back(e["name"]);
  }
  EXPECT_EQ(sounds, std::vector<std::string>{"button"});
  EXPECT_EQ(opened,
            c.address.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.address});
  // The trace and the platform's own record must agree, so an address that is traced but not
  // opened, or opened but not traced, fails.
  EXPECT_EQ(session.platform().openedUrls, opened);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty log.
  EXPECT_TRUE(session.platform().log.empty()) << session.platform().log.front();
}

const BuildSettings& S() { return BuiltInSettings(); }

// Three platforms by two buttons. Off the phones the press only clicks; Android builds a market
// address from the id; iPhone takes the whole address from the settings.
INSTANTIATE_TEST_SUITE_P(
    Platforms, SiblingGameTest,
    ::testing::Values(StoreCase{engine::PlatformKind::Other, "HoplinButton", ""},
                      StoreCase{engine::PlatformKind::Other, "StrabonButton", ""},
                      StoreCase{engine::PlatformKind::Android, "HoplinButton",
                                "market://details?id=" + S().hoplinAndroidId},
                      StoreCase{engine::PlatformKind::Android, "StrabonButton",
                                "market://details?id=" + S().strabonAndroidId},
                      StoreCase{engine::PlatformKind::IPhone, "HoplinButton", S().hoplinIphoneURL},
                      StoreCase{engine::PlatformKind::IPhone, "StrabonButton",
                                S().strabonIphoneURL}));

// The Android store address is made from the id; the build settings must
// allow exactly that address, or the button would open nothing. This
// game's own store address must agree with its id in the same way.
TEST(SiblingGameSettings, AndroidAddressesMadeFromTheIdsAreTheSettingsOwn) {
  const BuildSettings& s = BuiltInSettings();
  EXPECT_EQ(Settings::AndroidStoreAddress(s.androidAppId), s.androidStoreURL);
  EXPECT_EQ(Settings::AndroidStoreAddress(s.hoplinAndroidId), s.hoplinAndroidURL);
  EXPECT_EQ(Settings::AndroidStoreAddress(s.strabonAndroidId), s.strabonAndroidURL);
}

TEST(SettingsLanguageTest, TheScreensLabelsTakeTheChineseFont) {
  sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
  config.language = "Chinese";
  sim::Session session(config);
  session.Run(1.5);
  ASSERT_TRUE(session.Press("SettingsButton"));
  session.Run(0.1);
  std::vector<engine::GameObject*> labels;
  session.engine().scene().FindAllActiveWithTag(tags::kTextLabel, labels);
  int onScreen = 0;
  for (engine::GameObject* label : labels) {
    // The search covers the whole scene, so labels that are not below the settings screen are
    // skipped.
    if (!label->transform().IsChildOf(session.controller().settingsGO->transform())) continue;
    ++onScreen;
    EXPECT_EQ(label->GetComponent<engine::TextMesh>()->font, session.controller().chineseFont)
        << label->name();
  }
  // Without a minimum the loop could find no labels, check nothing and still pass.
  EXPECT_GT(onScreen, 10);
}

}  // namespace
}  // namespace game::testing
