/*
 * Turns a state's name into a running game that shows it. Reach first maps the name to a Plan,
 * which Open writes into a fresh store and a session config; with the session open, Reach drives
 * it by pressing controls, running game time and waiting on conditions. What the Plan holds has to
 * be settled before the session opens, while the kept replay and the dated scores are added
 * through the open session. A step that fails ends in a null stage with a reason.
 */
#include "tests/desktop/frames/states.h"

#include <functional>

#include "engine/input/scroll_area.h"
#include "engine/platform/services_screens.h"
#include "game/play/daily_track.h"
#include "game/play/game_controller.h"
#include "game/scene/watch_scene.h"
#include "sdk/publisher_sdk.h"

namespace frames {

namespace {

constexpr int kThemes = 10;  // the scene's floor themes
// The random bot's round from this seed scores between the two stored
// bests below, so one store makes it a new best and the other not.
constexpr uint64_t kScoreSeed = 4;
constexpr int kLowBest = 3, kHighBest = 60;

// The defaults describe a returning player: tutorial done, no bot, ads in Never mode. Reach
// overrides just the fields its state needs.
struct Plan {
  bool tutorialDone = true;
  int best = 37;
  int activeFloor = 0;
  host::BotKind bot = host::BotKind::None;
  sdk::AdsSettings ads{sdk::AdsSettings::Mode::Never, 0};
  bool shopping = false;  // a few items bought, a textured ball equipped
  bool muted = false;
};

// The config holds only a raw pointer to the store, so Stage keeps both; its session is declared
// after the store and is therefore destroyed first. Null when the session does not open.
std::unique_ptr<Stage> Open(const Plan& plan, int width, int height, const std::string& language,
                            std::string& error) {
  auto stage = std::make_unique<Stage>();
  stage->store = std::make_unique<engine::PreferenceStore>();
  engine::PreferenceStore& store = *stage->store;
  store.SetInt("RoundsPlayed", 12);
  store.SetInt("BestScore", plan.best);
  store.SetInt("GemCount", 140);
  store.SetInt("ActiveFloor", plan.activeFloor);
  if (plan.shopping) {
    std::vector<int> balls(200, 0), floors(200, 0);
    // Five entries are marked: balls 0, 1 and 25, floors 0 and 3. The three beyond index 0 match
    // UnlockedItems, and ActiveBall names one of the marked balls, so change them together.
    balls[0] = balls[1] = balls[25] = floors[0] = floors[3] = 1;
    store.SetIntArray("StoreBallItems", balls);
    store.SetIntArray("StoreFloorItems", floors);
    store.SetInt("ActiveBall", 25);
    store.SetInt("UnlockedItems", 3);
  }
  if (plan.muted) store.SetInt("Volume", 0);
  sim::SessionConfig config;
  config.seed = kScoreSeed;
  config.screenWidth = width;
  config.screenHeight = height;
  config.store = &store;
  config.language = language;
  config.tutorialDone = plan.tutorialDone;
  config.ads = plan.ads;
  if (plan.bot != host::BotKind::None) {
    config.autoplay = true;
    config.bot = plan.bot;
    config.botErrorMs = 60;
    config.rounds = 1;
  }
  stage->session = sim::Session::Open(config, &error);
  if (!stage->session) return nullptr;
  return stage;
}

// Frames until `done`, for at most `seconds` of the game's real time.
bool RunUntil(sim::Session& s, const std::function<bool()>& done, double seconds) {
  // The limit counts on the session's clock, not the wall's. The condition is tested before each
  // frame, so one that already holds costs no frame, and it may act as well as look: the video
  // state presses its button in it.
  const double until = s.now() + seconds;
  while (!done()) {
    if (s.now() > until) return false;
    if (auto problem = s.Frame()) return false;
  }
  return true;
}

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// Waits up to 300 s of game time for the score screen, then checks that the new-best mark is shown
// exactly when `best` says so. If the bot's score ever moves past the wrong stored best, the state
// fails instead of showing the wrong screen.
bool ScoreScreen(Stage& stage, bool best, std::string& error) {
  sim::Session& s = *stage.session;
  if (!RunUntil(
          s, [&] { return s.host().screen() == host::Screen::ScoreScreen; }, 300)) {
    return Fail(error, "the round never reached its score screen");
  }
  s.Run(1.0);  // its fades are over
  const game::GameController& gc = s.controller();
  const bool shown = gc.newHighscore && gc.newHighscore->gameObject().activeInHierarchy();
  if (shown != best) {
    return Fail(error, "the round scored " + std::to_string(gc.shownPoints()) +
                           ", which does not fit the stored bests; change kScoreSeed");
  }
  return true;
}

// The result is always true, so this can head an && chain and let the fades finish before the
// first press.
bool Menu(Stage& stage) {
  stage.session->Run(2.5);  // the menu's fades are over
  return true;
}

// A device that has played for a while: eight dated best scores, the
// newest report in the middle of them, and four achievements unlocked.
void PlayedForAWhile(engine::GameServices& services) {
  constexpr long long kDay = 86400, kFirst = 1764590400;  // 2025-12-01, noon UTC
  const struct {
    int day;
    long long points;
  } reports[] = {{0, 12}, {2, 57}, {3, 41}, {5, 104}, {8, 66}, {11, 9}, {13, 38}, {14, 23}};
  long long today = 0;
  // The clock reads `today` by reference, so moving it dates the next report: the 104 points of
  // day 5 fall at kFirst + 432000 s. This lambda must be replaced before the function returns, as
  // `today` ends with it.
  services.SetWallClock([&today] { return today; });
  for (const auto& r : reports) {
    today = kFirst + r.day * kDay;
    services.ReportScore("Leaderboard", r.points);
  }
  const struct {
    int day;
    const char* name;
  } unlocks[] = {
      {2, "plumo_score50"}, {4, "plumo_unlock1"}, {5, "plumo_score100"}, {9, "plumo_unlock5"}};
  for (const auto& u : unlocks) {
    today = kFirst + u.day * kDay;
    services.UnlockAchievement(u.name);
  }
  // A fixed clock on day 14, the day of the newest report, holding no reference to a local.
  services.SetWallClock([] { return kFirst + 14 * kDay; });
}

}  // namespace

// Each name listed here must also be accepted by Reach. The ball themes are optional and add
// ball-theme-0 to ball-theme-9.
std::vector<std::string> StateNames(bool withBallThemes) {
  std::vector<std::string> names = {
      "menu",     "round",          "theme-change", "score",        "score-best",     "score-hide",
      "tutorial", "video",          "privacy",      "shop-balls",   "shop-end",       "shop-floors",
      "settings", "settings-muted", "leaderboard",  "achievements", "settings-phone", "menu-daily",
      "watch",    "menu-watch",     "score-watch"};
  if (withBallThemes) {
    for (int i = 0; i < kThemes; ++i) names.push_back("ball-theme-" + std::to_string(i));
  }
  return names;
}

std::unique_ptr<Stage> Reach(const std::string& state, int width, int height,
                             const std::string& language, std::string& error) {
  Plan plan;
  int ballTheme = -1;
  if (state.rfind("ball-theme-", 0) == 0) {
    ballTheme = std::atoi(state.c_str() + 11);
    // The prefix is 11 characters, so 13 leaves room for two digits: ball-theme-7 gives 7,
    // ball-theme-10 fits the length but is not below kThemes, and ball-theme-007 is too long.
    if (ballTheme < 0 || ballTheme >= kThemes || state.size() > 13) ballTheme = -1;
    if (ballTheme < 0) {
      error = "no floor theme '" + state.substr(11) + "'";
      return nullptr;
    }
    plan.activeFloor = ballTheme;
  } else if (state == "round" || state == "theme-change") {
    plan.bot = host::BotKind::Perfect;
  } else if (state == "score" || state == "video") {
    plan.bot = host::BotKind::Random;
    plan.best = kHighBest;
    if (state == "video") plan.ads = {sdk::AdsSettings::Mode::Always, 0};
  } else if (state == "score-best" || state == "score-hide") {
    plan.bot = host::BotKind::Random;
    plan.best = kLowBest;
  } else if (state == "tutorial") {
    plan.tutorialDone = false;
  } else if (state == "shop-balls" || state == "shop-end" || state == "shop-floors") {
    plan.shopping = true;
  } else if (state == "settings-muted") {
    plan.muted = true;
  } else if (state == "score-watch") {
    plan.bot = host::BotKind::Random;
    plan.best = kHighBest;
  } else if (state != "menu" && state != "privacy" && state != "settings" &&
             state != "settings-phone" && state != "menu-daily" && state != "leaderboard" &&
             state != "achievements" && state != "watch" && state != "menu-watch") {
    error = "no state '" + state + "'";
    return nullptr;
  }
  std::unique_ptr<Stage> stage = Open(plan, width, height, language, error);
  if (!stage) return nullptr;
  sim::Session& s = *stage->session;
  game::GameController& gc = s.controller();
  // Turns false when a step fails; later steps of the same branch may still run, and the stage is
  // dropped at the end.
  bool ok = true;
  if (state == "watch" || state == "menu-watch" || state == "score-watch") {
    // A round kept to watch, and the web's share of it.
    game::Replay kept;
    kept.trackSeed = 7;
    kept.playSeed = 11;
    // Six seconds at 60 frames a second: 360 frames of kTicksPerSecond / 60 ticks each.
    // result.frames below repeats this count.
    kept.frameTicks.assign(360, game::kTicksPerSecond / 60);
    kept.events = {{10, game::kReplayStartBefore}};
    kept.result.frames = 360;
    // Kept before the branches run, since the watch state dereferences the kept replay.
    s.host().replays().Keep(kept);
    if (auto* offer = gc.gameObject().GetComponent<game::WatchOffer>()) offer->onShare = [] {};
  }
  if (ballTheme >= 0) {
    // Rolling on the first block, before any hop.
    ok = Menu(*stage) && s.Press("StartGameCollider");
    s.Run(0.4);
    if (!ok) error = "the round did not start";
  } else if (state == "menu" || state == "menu-watch") {
    ok = Menu(*stage);
  } else if (state == "watch") {
    // Rolling on its first block, with the badge.
    ok = Menu(*stage) && s.host().Watch(*s.host().keptReplay(game::WatchChoice::Last), &error);
    // Past the recorded start, rolling on the first block.
    for (int i = 0; ok && i < 48; ++i) s.Frame();
    if (!ok && error.empty()) error = "the watch did not start";
  } else if (state == "menu-daily") {
    // The day's track chosen, with a best of the day.
    ok = Menu(*stage);
    // The best is dated by the engine's own clock, so it belongs to the current day, and it is set
    // before the track is chosen.
    gc.dailyBestDay = game::daily::DayOf(s.engine().services().WallClockNow());
    gc.dailyBestPoints = 23;
    ok = ok && s.Press("DailyTrackButton");
    s.Run(1.5);
    if (!ok) error = "the daily track button did not answer";
  } else if (state == "privacy") {
    ok = Menu(*stage);
    sdk::PublisherSdk::privacy().ShowPrivacyForm();
    s.Run(0.6);
  } else if (state == "settings" || state == "settings-muted" || state == "settings-phone") {
    // A phone that can buzz and wishes for less motion.
    s.platform().canVibrate = s.platform().prefersReducedMotion = state == "settings-phone";
    ok = Menu(*stage) && s.Press("SettingsButton");
    s.Run(1.0);  // its slide is over
    if (!ok) error = "the settings button did not answer";
  } else if (state == "leaderboard" || state == "achievements") {
    // The history goes in before the screen opens, and shown() confirms that the press really
    // opened it.
    PlayedForAWhile(s.engine().services());
    ok = Menu(*stage) &&
         s.Press(state == "leaderboard" ? "LeaderboardButton" : "AchievementsButton") &&
         s.engine().servicesScreens().shown();
    s.Run(0.6);
    if (!ok) error = "the " + state + " screen did not open";
  } else if (state == "round") {
    ok = RunUntil(
        s, [&] { return gc.shownPoints() >= 6; }, 60);
    if (!ok) error = "the perfect bot did not score 6";
  } else if (state == "theme-change") {
    // Halfway through the 0.75 s blend to the new theme.
    ok = RunUntil(
        s, [&] { return gc.shownPoints() >= 15; }, 120);
    s.Run(0.37);
    if (!ok) error = "the perfect bot did not reach 15";
  } else if (state == "score" || state == "score-best" || state == "score-watch") {
    // Only score-best expects the new-best mark; score and score-watch store a best of 60 and must
    // not show it.
    ok = ScoreScreen(*stage, state == "score-best", error);
  } else if (state == "score-hide") {
    // Two frames into the hide: the highlighted texts on normal backgrounds.
    ok = ScoreScreen(*stage, true, error);
    if (ok && !s.Press("ReplayButton")) ok = Fail(error, "the replay button did not answer");
    s.Frame();
    s.Frame();
  } else if (state == "video") {
    // The press itself is the condition, tried before each frame for up to 10 s until the button
    // answers.
    ok = ScoreScreen(*stage, false, error) && RunUntil(
                                                  s, [&] { return s.Press("VideoButton"); }, 10);
    if (ok) {
      s.Run(1.5);
    } else if (error.empty()) {
      error = "no video was offered";
    }
  } else if (state.rfind("shop-", 0) == 0) {
    // Slid in; the end of the list shows the social tiles.
    ok = Menu(*stage) && s.Press("ShopButton");
    s.Run(1.0);
    if (ok && state == "shop-floors") ok = s.Press("FloorsTab");
    if (ok && state == "shop-end") {
      // A missing shop or scroll area fails the state rather than being dereferenced.
      auto* shop = s.engine().scene().FindWithTag("Shop");
      auto* area = shop ? shop->GetComponentInChildren<engine::ScrollArea>() : nullptr;
      ok = area != nullptr;
      if (area) area->SetOffset(area->maxOffset());
    }
    s.Run(0.2);
    if (!ok) error = "the shop did not open";
  } else if (state == "tutorial") {
    // The plan left the tutorial undone, so the round started here should pause within 30 s;
    // gc.paused is the sign that it is held.
    ok = Menu(*stage) && s.Press("StartGameCollider") &&
         RunUntil(
             s, [&] { return gc.paused; }, 30);
    s.Run(0.4);  // the finger's first tilt
    if (!ok) error = "the tutorial never held the round";
  }
  if (!ok) {
    if (error.empty()) error = "the game never reached it";
    return nullptr;
  }
  return stage;
}

}  // namespace frames
