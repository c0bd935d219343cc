#include "apps/turnroll-sim/simulation.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/turnroll-sim/dump.h"
#include "apps/turnroll-sim/session.h"
#include "game/play/game_controller.h"
#include "host/autoplay.h"
#include "host/progress_folder.h"

namespace sim {

using host::Autoplay;
using host::OpenProgressFolder;
using host::RoundSummary;

namespace {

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

RunResult RunSimulation(const Options& options, const host::Script* script, std::ostream& summaries,
                        std::ostream* trace) {
  // Progress lives in --store DIR, or in a fresh folder that goes at the end.
  std::filesystem::path storeDir = options.storeDir;
  TemporaryFolder scratch;
  if (storeDir.empty()) {
    if (!scratch.Create()) return {2, "cannot create a temporary folder for the progress store"};
    storeDir = scratch.path();
  }
  std::vector<std::string> storeLog;
  std::string error;
  auto progress = OpenProgressFolder(
      storeDir, [&storeLog](std::string_view line) { storeLog.emplace_back(line); }, &error);
  if (!progress) return {2, error};

  SessionConfig config;
  config.store = progress->store.get();
  config.servicesFile = progress->servicesFile();
  config.seed = options.seed;
  config.fps = options.fps;
  config.language = options.language;
  config.platform = options.platform;
  config.tutorialDone = options.tutorialDone;
  config.ads = options.ads;
  config.privacyFile = progress->privacyFile();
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
  Autoplay::Config play;
  play.bot = options.bot;
  play.seed = options.seed;
  play.rounds = options.rounds;
  Autoplay player(engine, game, play, script, [&summaries](const RoundSummary& r) {
    nlohmann::ordered_json line = {{"round", r.round},
                                   {"points", r.points},
                                   {"gems", r.gems},
                                   {"seconds", Rounded(r.seconds)},
                                   {"end", r.end}};
    summaries << line.dump() << '\n';
  });
  const double frameSeconds = session.frameSeconds();
  for (long long frame = 0;; ++frame) {
    const double now = static_cast<double>(frame) * frameSeconds;
    if (now >= options.maxSeconds || engine.quitRequested()) break;
    engine::InputFrame input;
    if (auto error = player.BeforeFrame(now, input)) return {2, *error};
    if (player.finished()) break;
    session.Frame(input);
    player.AfterFrame(static_cast<double>(frame + 1) * frameSeconds, session.lastFallWithAnim());
  }
  player.Stop();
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
