// The leaderboard and achievements buttons: nothing while a round rolls,
// sign-in on a tap before the services are ready, the screens over the menu
// and the score screen, taking every tap and the back key while up.
#include "engine/platform/services_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/turnroll-sim/session.h"
#include "engine/input/scroll_area.h"
#include "game/common/embedded_assets.h"
#include "game/play/game_controller.h"
#include "game/services/game_services.h"

namespace game::testing {
namespace {

using engine::GameServices;
using engine::ServicesScreens;
using engine::SignIn;

class ServicesScreensTest : public ::testing::Test {
 protected:
  void Open(SignIn signIn = SignIn::Succeeds, const std::string& language = "English",
            const std::filesystem::path& folder = {}) {
    sim::SessionConfig config;
    config.seed = 7;
    config.tutorialDone = true;
    config.signIn = signIn;
    config.language = language;
    config.progressFolder = folder;
    events.clear();
    config.trace = [this](std::string_view line) { events.push_back(nlohmann::json::parse(line)); };
    session = std::make_unique<sim::Session>(config);
  }
  GameController& game() { return session->controller(); }
  engine::Engine& engine() { return session->engine(); }
  ServicesScreens& screens() { return engine().servicesScreens(); }

  std::vector<nlohmann::json> EventsNamed(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
      if (e["ev"] == name) out.push_back(e);
    }
    return out;
  }
  int ButtonSounds() const {
    int n = 0;
    for (const auto& e : EventsNamed("sound")) n += e["name"] == "button" ? 1 : 0;
    return n;
  }
  std::vector<std::string> SignIns() const {
    std::vector<std::string> out;
    for (const auto& e : EventsNamed("signIn")) out.push_back(e["result"]);
    return out;
  }
  // "name:shown" for each servicesScreen event.
  std::vector<std::string> ScreenEvents() const {
    std::vector<std::string> out;
    for (const auto& e : EventsNamed("servicesScreen"))
      out.push_back(e["name"].get<std::string>() + (e["shown"].get<bool>() ? ":up" : ":down"));
    return out;
  }
  // The text of a label on the screen, found by its path below an object.
  std::string TextOf(const std::string& object, const std::string& child = "") {
    engine::GameObject* o = engine().scene().Find(object);
    if (o && !child.empty()) {
      engine::GameObject* found = nullptr;
      for (engine::Transform* t : o->transform().children())
        if (t->gameObject().name() == child) found = &t->gameObject();
      o = found;
    }
    if (!o) return "<none>";
    auto* text = o->GetComponent<engine::TextMesh>();
    return text ? text->text : "<no text>";
  }
  // The objects of every touch control a press could reach, over the
  // whole screen.
  std::set<std::string> ReachableControls() {
    std::set<std::string> names;
    const int w = engine().platform().screenWidth(), h = engine().platform().screenHeight();
    for (int y = 10; y < h; y += 40) {
      for (int x = 10; x < w; x += 40) {
        const engine::Vector3 pixel{static_cast<float>(x), static_cast<float>(y), 0};
        if (auto* hit = engine().touchControls().HitTest(engine(), pixel))
          names.insert(hit->gameObject().name());
      }
    }
    return names;
  }
  void EndARoundWith(int points) {
    session->Run(1.5);
    game().StartRolling();
    session->Run(0.3);
    game().score = game().scoreCryptor + points;
    game().GameOver(true);
    session->Run(1.2);
    ASSERT_TRUE(game().scoreScreenShown());
  }

  std::unique_ptr<sim::Session> session;
  std::vector<nlohmann::json> events;
};

using Operation = void (GameController::*)();
struct ScreenCase {
  const char* name;
  Operation show;
  const char* menuButton;
};
const ScreenCase kScreens[] = {
    {"leaderboard", &GameController::ShowLeaderboards, "LeaderboardButton"},
    {"achievements", &GameController::ShowAchievements, "AchievementsButton"},
};

// Also when sign-in failed and a tap between rounds would start another.
TEST_F(ServicesScreensTest, ARollingRoundIgnoresBothButtonsSoundAndAll) {
  for (const SignIn signIn : {SignIn::Succeeds, SignIn::Fails}) {
    Open(signIn);
    session->Run(1.5);
    game().StartRolling();
    session->Run(0.2);
    events.clear();
    for (const ScreenCase& c : kScreens) (game().*c.show)();
    session->Run(1.5);
    EXPECT_EQ(ButtonSounds(), 0);
    EXPECT_TRUE(SignIns().empty() || SignIns() == std::vector<std::string>{"failed"});
    EXPECT_TRUE(ScreenEvents().empty());
    EXPECT_FALSE(screens().shown());
  }
}

// Sign-in is under way from the first frame: a tap then plays its sound and
// shows nothing; once signed in, the same tap shows the screen.
TEST_F(ServicesScreensTest, TheFirstTapBeforeSignInShowsNothingALaterOneShows) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    Open();
    session->Frame();
    events.clear();
    (game().*c.show)();
    session->Run(0.2);
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_FALSE(screens().shown());
    session->Run(GameServices::kSignInSeconds);
    (game().*c.show)();
    EXPECT_EQ(ButtonSounds(), 2);
    EXPECT_EQ(SignIns(), std::vector<std::string>{"signedIn"}) << "one attempt, from start-up";
    EXPECT_EQ(ScreenEvents(), std::vector<std::string>{std::string(c.name) + ":up"});
    EXPECT_EQ(screens().shownName(), std::string(c.name));
  }
}

TEST_F(ServicesScreensTest, AFailedSignInIsTriedAgainByTheNextTap) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    Open(SignIn::FailsOnce);
    session->Run(2.5);  // the start-up attempt has failed; the menu is up
    ASSERT_TRUE(session->Press(c.menuButton));
    EXPECT_FALSE(screens().shown());
    EXPECT_EQ(SignIns(), (std::vector<std::string>{"started", "failed", "started"}));
    ASSERT_TRUE(session->Press(c.menuButton));  // still signing in
    EXPECT_FALSE(screens().shown());
    session->Run(GameServices::kSignInSeconds);
    ASSERT_TRUE(session->Press(c.menuButton));
    EXPECT_EQ(screens().shownName(), std::string(c.name));
    EXPECT_EQ(ButtonSounds(), 3);
  }
}

// Like a platform's own screen: no press reaches the menu underneath, the
// back key closes it instead of starting the quit toast, and the game does
// not count it as leaving the app.
TEST_F(ServicesScreensTest, AScreenTakesEveryTapAndTheBackKey) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    Open();
    session->Run(2.5);
    const std::set<std::string> menu = ReachableControls();
    ASSERT_TRUE(menu.count("ShopButton") && menu.count(c.menuButton));
    ASSERT_TRUE(session->Press(c.menuButton));
    const std::string close = std::string(c.name) == "leaderboard"
                                  ? ServicesScreens::kLeaderboardClose
                                  : ServicesScreens::kAchievementsClose;
    EXPECT_EQ(ReachableControls(), (std::set<std::string>{"ServicesShade", close}));

    engine::InputFrame back;
    back.backDown = true;
    session->Frame(back);
    EXPECT_FALSE(screens().shown());
    EXPECT_TRUE(EventsNamed("toast").empty());
    EXPECT_FALSE(game().pressedBack);
    EXPECT_FALSE(game().leftApp);
    EXPECT_EQ(ReachableControls(), menu) << "the menu takes presses again";
    session->Frame(back);
    EXPECT_EQ(EventsNamed("toast").size(), 1u) << "with no screen up, back is the game's";
    EXPECT_FALSE(engine().quitRequested());
  }
}

// A phone turned or a window resized while a screen is up: it is drawn
// again for the new shape, still one screen over the whole view.
TEST_F(ServicesScreensTest, AScreenFitsAResizedScreen) {
  Open();
  session->platform().SetScreenSize(1080, 2400);  // 9:20
  session->Run(2.5);
  ASSERT_TRUE(session->Press("LeaderboardButton"));
  session->platform().SetScreenSize(1440, 1920);  // wider: the old shade would leave edges
  session->Run(0.1);
  EXPECT_EQ(screens().shownName(), std::string("leaderboard"));
  EXPECT_EQ(ReachableControls(),
            (std::set<std::string>{"ServicesShade", ServicesScreens::kLeaderboardClose}));
  int roots = 0;
  for (engine::Transform* t : engine().mainCamera()->transform().children())
    roots += t->gameObject().name() == "LeaderboardScreen" ? 1 : 0;
  EXPECT_EQ(roots, 1);
  EXPECT_EQ(ScreenEvents(), std::vector<std::string>{"leaderboard:up"});
}

// Both close buttons answer to their names (as scripts press them), over
// the score screen too; the round just played is the newest report.
TEST_F(ServicesScreensTest, TheScoreScreensButtonsOpenThemAndTheirCloseButtonsShutThem) {
  Open();
  EndARoundWith(17);
  ASSERT_TRUE(session->Press("ScoreLeaderboardButton"));
  EXPECT_EQ(TextOf("ServicesSummary"), "LATEST ROUND: 17   RANK 1");
  EXPECT_EQ(TextOf("LeaderboardRow0", "Points"), "17");
  EXPECT_EQ(TextOf("LeaderboardRow0", "Latest"), "<no text>") << "the newest is marked";
  ASSERT_TRUE(session->Press(ServicesScreens::kLeaderboardClose));
  ASSERT_TRUE(session->Press("ScoreAchievementsButton"));
  ASSERT_TRUE(session->Press(ServicesScreens::kAchievementsClose));
  EXPECT_EQ(ScreenEvents(), (std::vector<std::string>{"leaderboard:up", "leaderboard:down",
                                                      "achievements:up", "achievements:down"}));
  session->Run(0.2);
  EXPECT_TRUE(game().scoreScreenShown()) << "the score screen is still there underneath";
  EXPECT_TRUE(session->Press("ReplayButton"));
}

TEST_F(ServicesScreensTest, TheScreensSpeakThePlayersLanguage) {
  Open(SignIn::Succeeds, "Russian");
  GameServices& services = engine().services();
  services.SetWallClock([] { return 1766577600LL; });  // 2025-12-24
  services.ReportScore("Leaderboard", 64);
  services.ReportScore("Leaderboard", 12);
  services.UnlockAchievement("plumo_score50");
  session->Run(2.5);
  ASSERT_TRUE(session->Press("LeaderboardButton"));
  EXPECT_EQ(TextOf("ServicesTitle"), "ТАБЛИЦА РЕКОРДОВ");
  EXPECT_EQ(TextOf("ServicesSummary"), "ПОСЛЕДНИЙ РАУНД: 12   МЕСТО 2");
  EXPECT_EQ(TextOf("LeaderboardRow0", "Date"), "2025-12-24");
  ASSERT_TRUE(session->Press(ServicesScreens::kLeaderboardClose));
  session->Frame();
  ASSERT_TRUE(session->Press("AchievementsButton"));
  EXPECT_EQ(TextOf("ServicesSummary"), "1/10 ОТКРЫТО");
  EXPECT_EQ(TextOf("AchievementRow0", "Name"), "РАЗМИНКА");
  EXPECT_EQ(TextOf("AchievementRow0", "State"), "2025-12-24");
  EXPECT_EQ(TextOf("AchievementRow9", "Name"), "ПОЛНАЯ КОЛЛЕКЦИЯ");
  EXPECT_EQ(TextOf("AchievementRow9", "Description"), "Откройте 50 предметов в магазине");
  EXPECT_EQ(TextOf("AchievementRow9", "State"), "ЗАКРЫТО");

  // Ten rows are more than a phone's screen holds: a drag up scrolls them.
  auto* list = engine().scene().Find("ServicesList")->GetComponent<engine::ScrollArea>();
  ASSERT_GT(list->maxOffset(), 0);
  const float h = static_cast<float>(engine().platform().screenHeight());
  engine::InputFrame drag;
  drag.pointerDown = drag.pointerHeld = true;
  drag.pointerPosition = {540, h * 0.4f, 0};
  session->Frame(drag);
  drag.pointerDown = false;
  for (int i = 0; i < 10; ++i) {
    drag.pointerPosition.y += h * 0.03f;
    session->Frame(drag);
  }
  drag.pointerHeld = false;
  drag.pointerUp = true;
  session->Frame(drag);
  EXPECT_GT(list->offset(), 0);
  EXPECT_TRUE(screens().shown()) << "a drag is not a press of the close button";
}

// Every text of the screens is translated: a missing one would show the
// English text, or the term itself.
TEST(ServicesScreenTexts, EveryLanguageHasItsOwnWords) {
  engine::Localization english, words;
  ASSERT_TRUE(english.Load(assets::kTermsCsv));
  ASSERT_TRUE(words.Load(assets::kTermsCsv));
  const engine::ServicesTexts base = ServicesScreenTexts(english);
  ASSERT_EQ(base.list.size(), 10u);
  std::set<std::string> ids;
  for (const auto& a : base.list) {
    ids.insert(a.id);
    // A term missing from the table shows as itself.
    EXPECT_EQ(a.name.find("ACHIEVEMENT"), std::string::npos) << a.id;
    EXPECT_EQ(a.description.find("ACHIEVEMENT"), std::string::npos) << a.id;
  }
  EXPECT_EQ(ids.size(), 10u);
  for (const std::string& language : words.languages()) {
    if (language == "English") continue;
    ASSERT_TRUE(words.SetLanguage(language));
    const engine::ServicesTexts texts = ServicesScreenTexts(words);
    for (size_t i = 0; i < texts.list.size(); ++i) {
      EXPECT_NE(texts.list[i].name, base.list[i].name) << language << " " << base.list[i].id;
      EXPECT_NE(texts.list[i].description, base.list[i].description)
          << language << " " << base.list[i].id;
    }
    for (auto field : {&engine::ServicesTexts::latest, &engine::ServicesTexts::latestRound,
                       &engine::ServicesTexts::rank, &engine::ServicesTexts::noScores,
                       &engine::ServicesTexts::locked, &engine::ServicesTexts::unlocked})
      EXPECT_NE(texts.*field, base.*field) << language;
  }
}

// A damaged or edited file: the screens show what can be read, the next
// report writes the file whole again, and nothing crashes.
TEST_F(ServicesScreensTest, ADamagedServicesFileShowsWhatCanBeReadAndIsRebuilt) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("turnroll-services-screens-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "services.txt";
  const char damaged[] =
      "best Leaderboard 30 1766577600\n\xff\xfe\x00garbage\nbest Leaderboard\n"
      "unlock plumo_score50 oops\nbest Leaderboard 45 1766491200 extra\n"
      "newest Leaderboard 99999999999999999999999 1\nunlock ../x 1\n";
  std::ofstream(file, std::ios::binary).write(damaged, sizeof damaged - 1);
  Open(SignIn::Succeeds, "English", folder);
  session->Run(2.5);
  ASSERT_TRUE(session->Press("LeaderboardButton"));
  EXPECT_EQ(TextOf("LeaderboardRow0", "Points"), "30");
  EXPECT_EQ(TextOf("LeaderboardRow1"), "<none>");
  EXPECT_EQ(TextOf("ServicesSummary"), "NO SCORES YET");
  ASSERT_TRUE(session->Press(ServicesScreens::kLeaderboardClose));
  session->Frame();
  ASSERT_TRUE(session->Press("AchievementsButton"));
  EXPECT_EQ(TextOf("ServicesSummary"), "1/10 UNLOCKED");
  EXPECT_EQ(TextOf("AchievementRow0", "State"), "") << "unlocked, on a day not known";
  ASSERT_TRUE(session->Press(ServicesScreens::kAchievementsClose));

  EndARoundWith(8);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::istringstream lines(text.str());
  std::vector<std::string> kinds;
  for (std::string line; std::getline(lines, line);)
    kinds.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(kinds, (std::vector<std::string>{"best", "best", "newest", "unlock"})) << text.str();
  EXPECT_NE(text.str().find("best Leaderboard 8 "), std::string::npos) << text.str();
  session.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game::testing
