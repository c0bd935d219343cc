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
#include "host/game_host.h"

namespace sim {

using host::RoundSummary;

namespace {

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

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

}  // namespace

RunResult RunSimulation(const Options& options, const host::Script* script, std::ostream& summaries,
                        std::ostream* trace, std::ostream* log) {
  // Progress lives in --store DIR, or in a fresh folder that goes at the end.
  std::filesystem::path storeDir = options.storeDir;
  TemporaryFolder scratch;
  if (storeDir.empty()) {
    if (!scratch.Create()) return {2, "cannot create a temporary folder for the progress store"};
    storeDir = scratch.path();
  }
  SessionConfig config;
  config.progressFolder = storeDir;
  config.seed = options.seed;
  config.fps = options.fps;
  config.language = options.language;
  config.platform = options.platform;
  config.tutorialDone = options.tutorialDone;
  config.ads = options.ads;
  config.signIn = options.signIn;
  // Autoplay follows the rounds even without a bot or a script.
  config.autoplay = true;
  config.bot = options.bot;
  config.botErrorMs = options.botErrorMs;
  config.script = script;
  config.rounds = options.rounds;
  config.onRound = [&summaries](const RoundSummary& r) {
    nlohmann::ordered_json line = {{"round", r.round},
                                   {"points", r.points},
                                   {"gems", r.gems},
                                   {"seconds", Rounded(r.seconds)},
                                   {"end", r.end}};
    summaries << line.dump() << '\n' << std::flush;
  };
  if (trace) {
    config.trace = [trace](std::string_view line) { *trace << line << '\n'; };
  } else if (log) {
    config.log = [log](std::string_view line) { *log << "turnroll-sim: " << line << '\n'; };
  }
  std::string error;
  std::unique_ptr<Session> session = Session::Open(config, &error);
  if (!session) return {2, error};
  engine::Engine& engine = session->engine();
  host::GameHost& host = session->host();
  const RunResult cannotWrite{2, "cannot write the round lines to standard output"};
  while (session->now() < options.maxSeconds && !engine.quitRequested() && !host.finished()) {
    if (auto problem = session->Frame()) return {2, *problem};
    if (!summaries) return cannotWrite;
    if (const int signal = gStopSignal)
      return {128 + signal, "stopped by signal " + std::to_string(signal)};
  }
  host.Stop();
  if (!summaries.flush()) return cannotWrite;

  if (!options.dumpPath.empty()) {
    std::ofstream out(options.dumpPath);
    if (!out) return {2, "cannot write the dump file " + options.dumpPath};
    out << DumpText(DumpState(engine, session->controller())) << '\n';
    if (!out) return {2, "cannot write the dump file " + options.dumpPath};
  }
  return {};
}

}  // namespace sim
