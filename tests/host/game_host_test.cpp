// The shared start-up path: the order of its steps as a player sees it, the
// presses it merges and the state it reads for tools.
#include "host/game_host.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "engine/ui/icons.h"
#include "game/common/embedded_assets.h"
#include "game/play/game_controller.h"
#include "game/services/main_thread_dispatcher.h"
#include "host/script.h"

namespace host {
namespace {

// A label's words without the count or colon that follows them.
std::string Words(std::string text) {
  while (!text.empty() && (std::isdigit(static_cast<unsigned char>(text.back())) ||
                           text.back() == ' ' || text.back() == ':')) {
    text.pop_back();
  }
  return text;
}

std::unique_ptr<GameHost> Started(backends::HeadlessPlatform& platform, HostConfig config) {
  std::string error;
  auto host = GameHost::Start(platform, config, &error);
  EXPECT_TRUE(host) << error;
  return host;
}

// The web game built its scene before it chose the language, so a German
// browser showed "TAP TO PLAY" beside German labels.
TEST(GameHost, AGermanStartShowsEveryTextOfTheMenuInGerman) {
  engine::Localization german, english;
  ASSERT_TRUE(german.Load(game::assets::kTermsCsv));
  ASSERT_TRUE(english.Load(game::assets::kTermsCsv));
  ASSERT_TRUE(german.SetLanguage("German"));
  backends::HeadlessPlatform platform;
  HostConfig config;
  config.language = "German";
  config.tutorialDone = true;
  auto host = Started(platform, config);
  ASSERT_TRUE(host);
  for (int i = 0; i < 30; ++i) host->Frame(i / 60.0, 1 / 60.0f, {});
  ASSERT_EQ(host->screen(), Screen::Menu);

  const game::GameController& game = host->controller();
  std::vector<engine::TextMesh*> texts;
  game.mainMenuScreen->GetComponentsInChildren(texts, true);
  int checked = 0;
  for (const engine::TextMesh* text : texts) {
    if (text == game.titleText.get()) continue;  // the game's name, in every language
    if (text->font && text->font->name == engine::ui::kIconFont) continue;  // a glyph, no words
    if (text->text.empty()) continue;  // the day's best, before there is one
    SCOPED_TRACE(text->gameObject().name() + ": " + text->text);
    const std::string words = Words(text->text);
    bool isGerman = false, englishOnly = false;
    for (const char* term :
         {"TAP TO PLAY", "ROUNDS PLAYED", "BEST SCORE", "LEADERBOARD", "ACHIEVEMENTS", "RATE",
          "SETTINGS", "SHOP", "DAILY TRACK", "WATCH REPLAY", "WATCH BEST"}) {
      const std::string de = Words(german.Get(term)), en = Words(english.Get(term));
      isGerman = isGerman || words == de;
      englishOnly = englishOnly || (words == en && en != de);
    }
    EXPECT_TRUE(isGerman);
    EXPECT_FALSE(englishOnly);
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

TEST(GameHost, AnUnknownLanguageIsRefusedBeforeAnythingIsBuilt) {
  backends::HeadlessPlatform platform;
  HostConfig config;
  config.language = "Klingon";
  std::string error;
  EXPECT_EQ(GameHost::Start(platform, config, &error), nullptr);
  EXPECT_NE(error.find("unknown language 'Klingon'"), std::string::npos) << error;
  EXPECT_NE(error.find("German"), std::string::npos) << error;  // the known ones are listed
}

// The web starts the game a step a task: the same game as a start in one go
// (same trace, frame for frame), and an unknown language stops the first step.
TEST(GameHost, AStartInStepsIsTheSameGameAsAStartAtOnce) {
  auto run = [](bool stepped) {
    backends::HeadlessPlatform platform;
    std::vector<std::string> lines;
    HostConfig config;
    config.seed = 7;
    config.bot = BotKind::Perfect;
    config.trace = [&lines](std::string_view line) { lines.emplace_back(line); };
    std::unique_ptr<GameHost> host;
    std::string error;
    if (stepped) {
      GameHost::Starting starting(platform, config);
      int steps = 1;
      while (starting.Next()) ++steps;
      EXPECT_EQ(steps, 3);
      EXPECT_FALSE(starting.Next());
      host = starting.Finish(&error);
    } else {
      host = GameHost::Start(platform, config, &error);
    }
    EXPECT_TRUE(host) << error;
    if (!host) return lines;
    for (int i = 0; i < 600; ++i) host->Frame(i / 60.0, 1 / 60.0f, {});
    return lines;
  };
  const std::vector<std::string> atOnce = run(false);
  EXPECT_GT(atOnce.size(), 10u);
  EXPECT_EQ(run(true), atOnce);

  backends::HeadlessPlatform platform;
  HostConfig config;
  config.language = "Klingon";
  GameHost::Starting starting(platform, config);
  EXPECT_FALSE(starting.Next());
  std::string error;
  EXPECT_EQ(starting.Finish(&error), nullptr);
  EXPECT_NE(error.find("unknown language 'Klingon'"), std::string::npos) << error;
}

TEST(GameHost, ThePlatformKindCanBeOverridden) {
  backends::HeadlessPlatform platform;
  HostConfig config;
  config.platformKind = engine::PlatformKind::Android;
  auto host = Started(platform, config);
  ASSERT_TRUE(host);
  EXPECT_EQ(host->engine().platform().kind(), engine::PlatformKind::Android);
  host->engine().ShowToast("hello");  // everything else reaches the device
  EXPECT_EQ(platform.toasts, std::vector<std::string>{"hello"});
}

TEST(GameHost, TheMainThreadDispatcherIsInstalledAtStartAndRunsWhatIsPosted) {
  backends::HeadlessPlatform platform;
  auto host = Started(platform, HostConfig{});
  ASSERT_TRUE(host);
  game::MainThreadDispatcher* dispatcher = game::MainThreadDispatcher::instance();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(&dispatcher->engine(), &host->engine());
  bool ran = false;
  game::MainThreadDispatcher::RunOnMainThread([&ran] { ran = true; });
  host->Frame(0, 1 / 60.0f, {});
  EXPECT_TRUE(ran);
}

// A returning player's game, driven frame by frame through the host.
class HostedRound : public ::testing::Test {
 protected:
  void Start(const Script* script = nullptr) {
    HostConfig config;
    config.seed = 7;
    config.tutorialDone = true;
    config.script = script;
    host = Started(platform, config);
  }
  void Frame(engine::InputFrame pointer = {}) {
    ASSERT_FALSE(host->Frame(now, 1 / 60.0f, pointer));
    now += 1 / 60.0;
  }
  void Run(double seconds) {
    for (double end = now + seconds; now < end - 1e-9;) Frame();
  }
  backends::HeadlessPlatform platform;
  std::unique_ptr<GameHost> host;
  double now = 0;
};

// A scripted tap is a press in one frame and its release in the next; the
// start area starts the round on the release, and that press is not a hop.
TEST_F(HostedRound, AScriptedTapOnTheMenuStartsARoundAndIsNotItsFirstHop) {
  const Script script = *ParseScript("1.6 tap\n").script;
  Start(&script);
  Run(1.6);
  engine::InputFrame pointer;
  pointer.pointerPosition = {540, 960, 0};  // the middle of the screen
  Frame(pointer);                           // the press
  EXPECT_EQ(host->screen(), Screen::Menu);
  Frame(pointer);  // its release
  EXPECT_EQ(host->screen(), Screen::Round);
  EXPECT_TRUE(host->controller().canJump);  // no hop
  Run(0.2);
  EXPECT_TRUE(host->controller().canJump);
}

// A scripted drag holds the pointer from the screen's middle and carries it
// up by its share of the screen over its time, then lifts it.
TEST_F(HostedRound, AScriptedDragCarriesThePointerUpAndLiftsIt) {
  const Script script = *ParseScript("1 drag 0.25 0.2\n").script;
  Start(&script);
  Run(1);
  engine::Input& input = host->engine().input();
  const float height = static_cast<float>(platform.screenHeight());
  Frame();
  EXPECT_TRUE(input.GetPointer());
  EXPECT_FLOAT_EQ(input.pointerPosition().y, height / 2);
  Run(0.1);
  EXPECT_TRUE(input.GetPointer());
  EXPECT_NEAR(input.pointerPosition().y, height * (0.5f + 0.25f * 6 / 12), 1);
  Run(0.15);
  EXPECT_FALSE(input.GetPointer());
}

TEST_F(HostedRound, ScreensAndHowTheRoundEndedAreReadFromTheGame) {
  struct Case {
    const char* name;
    double tapAfter;  // seconds into the round; 0: never
    RoundEnd end;
  };
  for (const Case& c : {Case{"no tap: the ball rolls off its block", 0, RoundEnd::RolledOff},
                        Case{"a tap far too early", 0.1, RoundEnd::Missed}}) {
    SCOPED_TRACE(c.name);
    now = 0;
    Start();
    EXPECT_EQ(host->lastRoundEnd(), RoundEnd::None);
    Run(1.5);
    EXPECT_EQ(host->screen(), Screen::Menu);
    ASSERT_TRUE(host->engine().touchControls().Find("StartGameCollider")->Tap());
    Frame();
    EXPECT_EQ(host->screen(), Screen::Round);
    if (c.tapAfter > 0) {
      Run(c.tapAfter);
      engine::InputFrame tap;
      tap.pointerDown = tap.pointerHeld = true;
      Frame(tap);
    }
    for (int i = 0; i < 600 && !host->controller().gameOver; ++i) Frame();
    Frame();
    EXPECT_EQ(host->lastRoundEnd(), c.end);
    Run(1.0);
    EXPECT_EQ(host->screen(), Screen::ScoreScreen);
    EXPECT_EQ(host->lastRoundEnd(), c.end);
  }
}

}  // namespace
}  // namespace host
