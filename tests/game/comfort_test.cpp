// The comfort switches: their file, the buzzes of a landing and a fall, the
// softer camera of reduced motion, and their two switches on the settings
// screen.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/settings/comfort_options.h"
#include "game/settings/settings.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

using Motion = ComfortOptions::Motion;

// Each case gives the file's text, the options it must yield and how many problems must be
// reported. A bad or unknown line costs one problem and leaves the rest in force: "haptics maybe"
// keeps haptics on, while "motion reduced" after it still counts.
TEST(ComfortOptionsFile, ReadsWhatItCanAndNamesTheRest) {
  struct Case {
    const char* text;
    ComfortOptions expected;
    size_t problems;
  };
  // An empty file is no problem and gives the defaults: haptics on, motion left to the system.
  // Carriage returns, indents, comments, blank lines and a missing last newline are accepted too.
  const Case cases[] = {
      {"", {}, 0},
      {"haptics off\nmotion reduced\n", {false, Motion::Reduced}, 0},
      {"motion full\r\nhaptics on\r\n", {true, Motion::Full}, 0},
      {"# mine\n\n  haptics   off  \n", {false, Motion::System}, 0},
      {"haptics maybe\nmotion reduced", {true, Motion::Reduced}, 1},
      {"motion\nhaptics", {}, 2},
      {"volume 3\nhaptics off", {false, Motion::System}, 1},
      {"\xff\xfe\x00garbage", {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    EXPECT_EQ(ParseComfortOptions(c.text, &problems), c.expected) << c.text;
    EXPECT_EQ(problems.size(), c.problems) << c.text;
  }
  // What the formatter writes must parse back to equal options. The null here also shows that a
  // caller may decline the list of problems.
  for (const ComfortOptions options : {ComfortOptions{}, ComfortOptions{false, Motion::Reduced},
                                       ComfortOptions{true, Motion::Full}}) {
    EXPECT_EQ(ParseComfortOptions(FormatComfortOptions(options), nullptr), options);
  }
}

class ComfortTest : public RoundTest {
 protected:
  void PlayRound() {
    StartRound();
    while (!game().gameOver && game().shownPoints() < 5) PlayFrame();
    game().GameOver(true);
    session.Run(1.2);  // the camera's fall tilt is over
  }
  float CameraTilt() { return engine().mainCamera()->transform().eulerAngles().x; }
};

TEST_F(ComfortTest, LandingsAndTheFallBuzzWhereTheDeviceCanAndThePlayerWants) {
  struct Case {
    bool canVibrate, haptics;
    bool buzzes;
  };
  // A buzz needs both the device's ability and the player's wish, so either one missing must
  // silence the whole round.
  for (const Case c :
       {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    sim::Session fresh(ReturningPlayer(7, 60));
    fresh.platform().canVibrate = c.canVibrate;
    fresh.Run(1.5);
    GameController& gc = fresh.controller();
    // Set straight on the controller after start-up, so this test depends on neither the options
    // file nor the settings screen.
    gc.comfort.haptics = c.haptics;
    gc.StartRolling();
    host::PerfectBot perfect;
    // The loop ends on the frame the fifth point shows, which fixes the number of landings the
    // count below relies on.
    while (!gc.gameOver && gc.shownPoints() < 5) {
      engine::InputFrame input;
      input.pointerDown = perfect.WantsTap(fresh.engine(), gc);
      fresh.Frame(input);
    }
    // Ends the round on the spot instead of waiting for the ball to roll off. The last buzz comes
    // from this call.
    gc.GameOver(true);
    const auto& buzzes = fresh.platform().vibrations;
    // The silent cases stop here, because front() and back() below need a list that is not empty.
    if (!c.buzzes) {
      EXPECT_TRUE(buzzes.empty());
      continue;
    }
    ASSERT_EQ(buzzes.size(), 6u);  // five landings, then the fall
    // All five landings must buzz alike. The sixth entry is the fall, so back() is compared with a
    // landing's strength.
    EXPECT_EQ(std::count(buzzes.begin(), buzzes.end(), buzzes.front()), 5);
    EXPECT_GT(buzzes.back(), buzzes.front()) << "the fall is felt more than a landing";
  }
}

TEST_F(ComfortTest, ReducedMotionSoftensTheFallTiltAndTheDeviceWishIsTheDefault) {
  struct Case {
    bool deviceWish;
    Motion choice;
    bool softened;
  };
  // Each variable is written by two cases and keeps the later one: full ends with the player's
  // Full against the device's wish, soft with the player's Reduced without it. The checks after
  // the loop see those two tilts.
  float full = 0, soft = 0;
  // System follows the device, and an explicit choice overrules it in both directions.
  for (const Case c : {Case{false, Motion::System, false}, Case{true, Motion::System, true},
                       Case{true, Motion::Full, false}, Case{false, Motion::Reduced, true}}) {
    sim::Session fresh(ReturningPlayer(7, 60));
    fresh.platform().prefersReducedMotion = c.deviceWish;
    fresh.Run(1.5);
    GameController& gc = fresh.controller();
    gc.comfort.motion = c.choice;
    EXPECT_EQ(gc.ReducedMotion(), c.softened);
    gc.StartRolling();
    fresh.Run(0.3);
    gc.GameOver(true);
    // The score screen comes when it always does.
    fresh.Run(0.45);
    // Not shown 0.45 s after the end but shown at 0.55 s, in all four cases: softening the camera
    // must not shift the score screen.
    EXPECT_FALSE(gc.scoreScreenShown());
    fresh.Run(0.1);
    EXPECT_TRUE(gc.scoreScreenShown());
    fresh.Run(0.6);
    // Read 1.15 s after the end of the round, once the tilt has settled.
    const float tilt = fresh.engine().mainCamera()->transform().eulerAngles().x;
    (c.softened ? soft : full) = tilt;
  }
  EXPECT_NEAR(full, 26, 0.01);
  // Softened means smaller, not gone: between about half and three quarters of the full 26
  // degrees.
  EXPECT_GT(soft, 13.5f);
  EXPECT_LT(soft, 20);
}

TEST(ComfortLaunchTest, TheSwitchesAreKeptInTheirOwnFileAndBuzzOnlyWhereOffered) {
  // The process id keeps test runs at the same time out of each other's folder. It is emptied
  // first in case an earlier run stopped before its clean-up.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("turnroll-comfort-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  sim::SessionConfig config = RoundTest::ReturningPlayer(7, 60);
  config.progressFolder = folder;
  {
    sim::Session first(config);
    // Set before the first frame. The second session leaves it alone and so stands for a device
    // that cannot buzz.
    first.platform().canVibrate = true;
    first.Run(1.5);
    ASSERT_TRUE(first.Press("SettingsButton"));
    first.Run(1);
    auto* settings = first.controller().settingsGO->GetComponent<Settings>();
    EXPECT_FALSE(settings->reduceMotionGO->activeSelf());
    ASSERT_TRUE(first.Press("ReduceMotionButton"));
    EXPECT_TRUE(settings->reduceMotionGO->activeSelf());
    ASSERT_TRUE(first.Press("VibrationButton"));
    EXPECT_FALSE(settings->vibrationGO->activeSelf());
    EXPECT_TRUE(first.platform().vibrations.empty()) << "switched off: no buzz";
    ASSERT_TRUE(first.Press("VibrationButton"));
    EXPECT_EQ(first.platform().vibrations.size(), 1u) << "switched on: a buzz says so";
    // The third press leaves vibration off, so both settings differ from their defaults and the
    // second session can only have them from the file.
    ASSERT_TRUE(first.Press("VibrationButton"));
  }
  std::ifstream file(folder / "comfort.txt");
  std::string text((std::istreambuf_iterator<char>(file)), {});
  // The text is compared exactly, so the order of the lines and the final newline are part of the
  // format.
  EXPECT_EQ(text, "haptics off\nmotion reduced\n");
  {
    sim::Session second(config);
    // One frame is enough: the saved options must be in force before the settings screen is
    // opened.
    second.Frame();
    EXPECT_FALSE(second.controller().comfort.haptics);
    EXPECT_TRUE(second.controller().ReducedMotion());
    second.Run(1.5);
    ASSERT_TRUE(second.Press("SettingsButton"));
    second.Frame();
    auto* settings = second.controller().settingsGO->GetComponent<Settings>();
    EXPECT_TRUE(settings->reduceMotionGO->activeSelf());
    EXPECT_FALSE(settings->vibrationGO) << "this device cannot buzz: no switch";
    // The touch control must be absent as well, or an invisible switch could still be pressed.
    EXPECT_FALSE(second.engine().touchControls().Find("VibrationButton"));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game::testing
