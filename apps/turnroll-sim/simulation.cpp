#include "apps/turnroll-sim/simulation.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "apps/turnroll-sim/bot.h"
#include "apps/turnroll-sim/dump.h"
#include "apps/turnroll-sim/session.h"
#include "engine/storage/file_preference_store.h"
#include "game/scene/build_settings.h"
#include "game/play/game_controller.h"

namespace sim {

namespace {

// How a player paces the screens between rounds, in real seconds.
constexpr double kMenuPause = 1.5;        // on the menu before starting
constexpr double kScoreScreenPause = 1.5;  // from the fall to the replay button

std::unique_ptr<Bot> MakeBot(const Options& options) {
  switch (options.bot) {
    case BotKind::Perfect: return std::make_unique<PerfectBot>();
    case BotKind::Random: return std::make_unique<RandomBot>(options.seed);
    case BotKind::None: return nullptr;
  }
  return nullptr;
}

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

enum class Phase { Menu, Rolling, ScoreScreen };

class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool Create() {
    std::string pattern = (std::filesystem::temp_directory_path() / "turnroll-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    path_ = pattern;
    return true;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

constexpr const char* kStartArea = "StartGameCollider";
constexpr const char* kReplayButton = "ReplayButton";
constexpr const char* kTutorialEndButton = "TutorialEndButton";
constexpr int kTutorialStops = 5;

}  // namespace

RunResult RunSimulation(const Options& options, const Script* script, std::ostream& summaries,
                        std::ostream* trace) {
  // Progress lives in --store DIR, or in a fresh folder that goes at the end.
  std::filesystem::path storeDir = options.storeDir;
  TemporaryFolder scratch;
  if (storeDir.empty()) {
    if (!scratch.Create()) return {2, "cannot create a temporary folder for the progress store"};
    storeDir = scratch.path();
  }
  const auto key = engine::ParseStoreKey(game::BuiltInSettings().storeKeyHex);
  if (!key.key) return {2, "the store key in the build settings is unusable: " + key.error};
  std::vector<std::string> storeLog;
  auto store = engine::FilePreferenceStore::Open(
      storeDir, *key.key, [&storeLog](std::string_view line) { storeLog.emplace_back(line); });

  SessionConfig config;
  config.store = store.get();
  config.servicesFile = (storeDir / "services.txt").string();
  config.seed = options.seed;
  config.fps = options.fps;
  config.language = options.language;
  config.platform = options.platform;
  config.tutorialDone = options.tutorialDone;
  config.ads = options.ads;
  config.privacyFile = (storeDir / "privacy.txt").string();
  Session session(config);
  if (session.engine().localization().currentLanguage() != options.language) {
    std::string known;
    for (const auto& name : session.engine().localization().languages()) {
      known += (known.empty() ? "" : ", ") + name;
    }
    return {2, "unknown language '" + options.language + "' (known: " + known + ")"};
  }
  if (trace) {
    session.SetTraceListener([trace](std::string_view line) { *trace << line << '\n'; });
  }
  engine::Engine& engine = session.engine();
  game::GameController& game = session.controller();
  for (const auto& line : storeLog) engine.Log(line);
  std::unique_ptr<Bot> bot = MakeBot(options);
  const bool autoStart = script == nullptr || options.bot != BotKind::None;
  const double frameSeconds = session.frameSeconds();
  auto frameEnd = [&](long long frame) { return static_cast<double>(frame + 1) * frameSeconds; };

  Phase phase = Phase::Menu;
  double phaseSince = 0;
  int round = 0;
  int gemsAtStart = 0;
  size_t nextAction = 0;
  bool tutorialRound = false;
  int tutorialStops = 0;
  bool wasPaused = false;

  auto summarize = [&](const char* end) {
    nlohmann::ordered_json line = {{"round", round},
                                   {"points", game.shownPoints()},
                                   {"gems", game.gemCount - gemsAtStart},
                                   {"seconds", Rounded(game.timeCounter)},
                                   {"end", end}};
    summaries << line.dump() << '\n';
  };

  for (long long frame = 0;; ++frame) {
    const double now = static_cast<double>(frame) * frameSeconds;
    if (now >= options.maxSeconds || engine.quitRequested()) break;
    engine::InputFrame input;

    // An action belongs to the first frame that starts at or after its time.
    while (script && nextAction < script->actions.size() &&
           script->actions[nextAction].seconds <= now + 1e-9) {
      const ScriptAction& action = script->actions[nextAction++];
      switch (action.kind) {
        case ActionKind::Start: session.Press(kStartArea); break;
        case ActionKind::Tap:
          input.pointerDown = true;
          input.pointerHeld = true;
          break;
        case ActionKind::Back: input.backDown = true; break;
        case ActionKind::Pause: engine.Pause(true); break;
        case ActionKind::Resume: engine.Pause(false); break;
        case ActionKind::FocusLost: engine.Focus(false); break;
        case ActionKind::FocusGained: engine.Focus(true); break;
        case ActionKind::Press:
          if (!engine.touchControls().Find(action.argument)) {
            return {2, "line " + std::to_string(action.line) + ": no touch control named \"" +
                           action.argument + "\""};
          }
          session.Press(action.argument);
          break;
      }
    }

    if (phase == Phase::Menu && autoStart && round < options.rounds && game.gameOver &&
        now - phaseSince >= kMenuPause) {
      session.Press(kStartArea);
    }
    if (phase == Phase::ScoreScreen && now - phaseSince >= kScoreScreenPause) {
      // Done once the rounds are played and the script has nothing left.
      const bool scriptDone = !script || nextAction >= script->actions.size();
      if (round >= options.rounds && scriptDone) break;
      if (session.Press(kReplayButton) || !autoStart) {
        phase = Phase::Menu;
        phaseSince = now;
      }
    }
    if (bot && !game.gameOver) {
      if (tutorialRound) {
        // As a player would: tap at each stop, end the tutorial after five.
        if (game.paused) {
          input.pointerDown = true;
        } else if (tutorialStops >= kTutorialStops && game.canJump) {
          session.Press(kTutorialEndButton);
        }
      } else if (bot->WantsTap(engine, game)) {
        input.pointerDown = true;
      }
      input.pointerHeld = input.pointerDown;
    }

    session.Frame(input);

    if (game.paused && !wasPaused) ++tutorialStops;
    wasPaused = game.paused;
    if (phase != Phase::Rolling && !game.gameOver) {
      phase = Phase::Rolling;
      tutorialRound = game.showTutorial == 1;
      tutorialStops = 0;
      if (!tutorialRound) ++round;
      gemsAtStart = game.gemCount;
    } else if (phase == Phase::Rolling && game.gameOver) {
      if (tutorialRound) {
        phase = Phase::Menu;  // the tutorial's end prepared the next round
        tutorialRound = false;
      } else {
        summarize(session.lastFallWithAnim() ? "rolledOff" : "missed");
        phase = Phase::ScoreScreen;
      }
      phaseSince = frameEnd(frame);
    }
  }
  if (phase == Phase::Rolling && !tutorialRound) summarize("running");
  summaries.flush();

  if (!options.dumpPath.empty()) {
    std::ofstream out(options.dumpPath);
    if (!out) return {2, "cannot write the dump file " + options.dumpPath};
    out << DumpState(engine, game).dump(2) << '\n';
    if (!out) return {2, "cannot write the dump file " + options.dumpPath};
  }
  return {};
}

}  // namespace sim
