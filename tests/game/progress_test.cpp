// Loading and saving the counters, the rating request and the round's
// report to the game services.
#include <climits>

#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

// Checks both directions between the preference store and the running game, and what a save sends
// outside. Most tests write raw keys through store() and let SetupVariables turn them into
// counters, colours and label text, or call SaveVariables with chosen points, so few need a played
// round. Outside effects are read from the trace: the inherited listener parses each line into
// events, and Unlocked filters those. Service calls show up there only once SignIn has run. First
// launches, other platforms and restarts need their own sim::Session, because the fixture's is
// fixed at construction.
class ProgressTest : public RoundTest {
 protected:
  engine::PreferenceStore& store() { return engine().preferences(); }
  // Signs the game services in (they answer a moment after start-up).
  void SignIn() { session.Run(engine::GameServices::kSignInSeconds + 0.1); }
  // Names come in trace order and reach back to the last events.clear(), so a caller clears first
  // to see the unlocks of a single save.
  std::vector<std::string> Unlocked() {
    std::vector<std::string> names;
    for (const auto& e : EventsNamed("service")) {
      if (e["call"] == "unlock") names.push_back(e["name"]);
    }
    return names;
  }
};

// Uses a plain session because the fixture's configuration marks the tutorial as done, which would
// hide the first-launch state.
TEST(FirstLaunch, StartsFromDefaults) {
  sim::Session fresh;
  fresh.Frame();
  const GameController& game = fresh.controller();
  EXPECT_EQ(game.roundsPlayed, 0);
  EXPECT_EQ(game.bestScore, 0);
  EXPECT_EQ(game.gemCount, 0);
  EXPECT_EQ(game.gemCountText->text, "0 X");
  EXPECT_EQ(game.showTutorial, 1);
  EXPECT_TRUE(game.tutorial);  // set up for the first round
  EXPECT_TRUE(game.volumeOn);
  EXPECT_EQ(fresh.engine().preferences().GetInt("ShowPopup", 1), 1);
  EXPECT_EQ(game.ballMat->color, game.ballColors[0]);
  EXPECT_EQ(game.floorMat->color, game.floorColors[0]);
}

TEST_F(ProgressTest, LabelsShowTheCountersInTheirFormats) {
  engine::GameObject& labels = engine().scene().CreateObject("Labels");
  // SetupVariables writes through these pointers. New, empty meshes make sure the text read below
  // was put there by the calls in this test.
  game().gemCountText = &labels.AddComponent<engine::TextMesh>();
  game().roundsPlayedText = &labels.AddComponent<engine::TextMesh>();
  game().highscoreMenuText = &labels.AddComponent<engine::TextMesh>();
  store().SetInt("GemCount", 12);
  store().SetInt("RoundsPlayed", 7);
  store().SetInt("BestScore", 57);
  game().SetupVariables();
  EXPECT_EQ(game().gemCountText->text, "12 X");
  EXPECT_EQ(game().roundsPlayedText->text, "ROUNDS PLAYED: 7");
  EXPECT_EQ(game().highscoreMenuText->text, "BEST SCORE: 57");
  engine().localization().SetLanguage("German");
  game().SetupVariables();
  EXPECT_EQ(game().roundsPlayedText->text, "GESPIELTE RUNDEN: 7");
}

TEST_F(ProgressTest, CountersAreStoredOnlyBySaveVariables) {
  StartRound();
  PlayHops(30);
  // Without at least one gem taken, the missing key checked next would prove nothing.
  ASSERT_GT(game().gemCount, 0);
  EXPECT_FALSE(store().HasKey("GemCount"));  // taken gems live in memory
  EXPECT_FALSE(store().HasKey("RoundsPlayed"));
  game().SaveVariables(false, game().shownPoints());
  EXPECT_EQ(store().GetInt("GemCount"), game().gemCount);
  EXPECT_EQ(store().GetInt("RoundsPlayed"), 1);
  EXPECT_FALSE(store().HasKey("BestScore"));  // not a new best
  // The field and the argument get the same number, so the check holds whichever of the two the
  // save stores. The flag is what differs from the save above, which left BestScore absent.
  game().bestScore = 30;
  game().SaveVariables(true, 30);
  EXPECT_EQ(store().GetInt("BestScore"), 30);
}

TEST_F(ProgressTest, RatingIsAskedOnceAbove40PointsOnPhonesOnly) {
  struct Case {
    engine::PlatformKind platform;
    int points;
    bool asked;
  };
  const Case cases[] = {
      {engine::PlatformKind::Android, 40, false}, {engine::PlatformKind::Android, 41, true},
      {engine::PlatformKind::IPhone, 41, true},   {engine::PlatformKind::Other, 41, false},
      {engine::PlatformKind::Other, 500, false},
  };
  for (const Case& c : cases) {
    sim::SessionConfig config;
    config.platform = c.platform;
    // Each case needs its own session: a request sets ShowPopup to 0, which would silence the
    // cases after it.
    sim::Session s(config);
    int reviews = 0;
    s.SetTraceListener([&](std::string_view line) {
      // Matches the raw line without parsing it, so it relies on the trace writing the pair with
      // no spaces.
      reviews += line.find("\"ev\":\"review\"") != std::string_view::npos ? 1 : 0;
    });
    s.controller().SaveVariables(false, c.points);
    s.controller().SaveVariables(false, c.points);  // never twice
    EXPECT_EQ(reviews, c.asked ? 1 : 0) << c.points;
    // A save that does not ask leaves the flag at 1, so 40 points on a phone do not use up the
    // single request.
    EXPECT_EQ(s.engine().preferences().GetInt("ShowPopup", 1), c.asked ? 0 : 1) << c.points;
  }
}

// A save unlocks each threshold at or below the points, not just the highest: 149 gives 50 and 100
// but stops short of 150.
TEST_F(ProgressTest, ScoreAchievementsUpToTheReachedThreshold) {
  struct Case {
    int points;
    std::vector<std::string> unlocked;
  };
  const Case cases[] = {
      {49, {}},
      {50, {"plumo_score50"}},
      {149, {"plumo_score50", "plumo_score100"}},
      {250, {"plumo_score50", "plumo_score100", "plumo_score150", "plumo_score250"}},
      {900,
       {"plumo_score50", "plumo_score100", "plumo_score150", "plumo_score250", "plumo_score500"}},
  };
  session.Frame();  // the first frame initialises the services
  SignIn();
  // All cases share one session, yet plumo_score50 is expected again from 50 points upwards. A
  // save reports what its points reach, whether or not an earlier save already unlocked it.
  for (const Case& c : cases) {
    // Clearing makes reports[0] this save's first call, which must be the score; the unlocks
    // follow it.
    events.clear();
    game().SaveVariables(false, c.points);
    EXPECT_EQ(Unlocked(), c.unlocked) << c.points;
    const auto reports = EventsNamed("service");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0]["call"], "reportScore");
    EXPECT_EQ(reports[0]["name"], "Leaderboard");
    EXPECT_EQ(reports[0]["value"], c.points);
  }
  EXPECT_EQ(engine().services().BestScore("Leaderboard"), 900);
}

TEST_F(ProgressTest, NothingIsReportedForZeroPointsOrBeforeSignIn) {
  session.Frame();
  game().SaveVariables(false, 120);  // services not signed in yet
  EXPECT_TRUE(EventsNamed("service").empty());
  SignIn();
  game().SaveVariables(false, 0);
  // events was not cleared after the save of 120 points, so this also shows that a score saved
  // before sign-in is dropped, not kept and sent later.
  EXPECT_TRUE(EventsNamed("service").empty());
  EXPECT_TRUE(store().HasKey("RoundsPlayed"));  // still stored
}

// A stored file edited or damaged to the smallest int must not show a
// negative purse or count, nor grow one from there.
TEST_F(ProgressTest, NegativeStoredCountersReadAsZero) {
  // INT_MIN is tried beside -1 because it has no positive counterpart in an int: negating it or
  // subtracting from it overflows.
  for (int bad : {INT_MIN, -1}) {
    store().SetInt("GemCount", bad);
    store().SetInt("RoundsPlayed", bad);
    store().SetInt("BestScore", bad);
    store().SetInt("UnlockedItems", bad);
    game().SetupVariables();
    EXPECT_EQ(game().gemCount, 0) << bad;
    EXPECT_EQ(game().gemCountText->text, "0 X") << bad;
    EXPECT_EQ(game().roundsPlayed, 0) << bad;
    EXPECT_EQ(game().bestScore, 0) << bad;
    EXPECT_EQ(game().unlockedItems, 0) << bad;
  }
}

TEST_F(ProgressTest, OutOfRangeStoredLooksFallBackToTheFirstItem) {
  // The size is the first index past the ball list. The same number is stored for the floor, so
  // the test relies on it being out of range there too.
  const int pastTheBalls = static_cast<int>(game().ballColors.size());
  for (int bad : {-3, pastTheBalls, 100000}) {
    store().SetInt("ActiveBall", bad);
    store().SetInt("ActiveFloor", bad);
    // Wiped in each pass, since the floor may already have its first colour from start-up or the
    // pass before, and the check would then succeed with nothing written.
    game().floorMat->color = {0, 0, 0, 0};
    game().SetupVariables();
    EXPECT_EQ(game().ballMat->color, game().ballColors[0]) << bad;
    EXPECT_EQ(game().floorMat->color, game().floorColors[0]) << bad;
    game().SetupColors();
    EXPECT_EQ(game().floorMat->GetColor("_OutlineColor"), game().floorOutlineColors[0]) << bad;
  }
}

TEST_F(ProgressTest, TexturedBallHidesThePlainOne) {
  store().SetInt("ActiveBall", 24);
  game().SetupVariables();
  ASSERT_TRUE(game().activeBallTexture->activeSelf());
  auto* renderer = game().activeBallTexture->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->material->mainTexture, game().ballTextures[0]);
  EXPECT_FALSE(game().ballRenderers[0]->enabled());
  // Going back to a plain ball must undo both halves of the switch, or both balls or neither would
  // be drawn.
  store().SetInt("ActiveBall", 3);
  game().SetupVariables();
  EXPECT_FALSE(game().activeBallTexture->activeSelf());
  EXPECT_TRUE(game().ballRenderers[0]->enabled());
  EXPECT_EQ(game().ballMat->color, game().ballColors[3]);
}

TEST(Sound, NamesMatchExactlyAndMuteSurvivesARestart) {
  // Declared before the sessions so that it outlives them, as each is given only a pointer to it.
  // The first session ends with its block, before the second starts.
  engine::PreferenceStore store;  // shared by both launches
  {
    sim::SessionConfig config;
    config.store = &store;
    sim::Session first(config);
    std::vector<std::string> played;
    first.SetTraceListener([&](std::string_view line) {
      auto e = nlohmann::json::parse(line);
      if (e["ev"] == "sound") played.push_back(e["name"]);
    });
    auto& sounds =
        *first.engine().scene().FindWithTag("SoundController")->GetComponent<SoundController>();
    // Case and length both count: "gemsound" and "moveSound " with its trailing space play
    // nothing, nor does the empty name. Two of the six are left.
    for (const char* name : {"gemsound", "", "GemSound", "moveSound ", "gemSound", "button"}) {
      sounds.PlaySound(name);
    }
    sounds.PlaySound(nullptr);
    EXPECT_EQ(played, (std::vector<std::string>{"gemSound", "button"}));
    first.Frame();
    // The call flips the setting and returns the new state: sound was on, so it returns false.
    EXPECT_FALSE(first.controller().SoundOnOff());
    EXPECT_EQ(first.engine().listener().volume, 0);
  }
  sim::SessionConfig config;
  config.store = &store;
  sim::Session second(config);
  second.Frame();
  EXPECT_FALSE(second.controller().volumeOn);
  EXPECT_EQ(second.engine().listener().volume, 0);
  store.SetInt("Volume", 2);  // any value but 0 is sound on
  sim::Session third(config);
  third.Frame();
  EXPECT_TRUE(third.controller().volumeOn);
}

}  // namespace
}  // namespace game::testing
