/*
 * Runs the simulator's two modes: live rounds, and the playing of a recorded replay. A live run
 * turns the options into a SessionConfig whose callbacks write round lines and replays, then steps
 * frames until time, a quit or the last round ends it, and finally writes the dump. A replay run
 * reads and decodes a file, plays it and compares the outcome with the recorded one. Both print
 * their rounds through RoundLine, so the lines have one format, and both report failure as a
 * RunResult.
 */
#include "apps/turnroll-sim/simulation.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/turnroll-sim/dump.h"
#include "apps/turnroll-sim/session.h"
#include "engine/storage/durable_file.h"
#include "game/play/game_controller.h"
#include "game/replay/replay.h"
#include "host/game_host.h"
#include "host/replay_world.h"

namespace sim {

using host::RoundSummary;

namespace {

// Keeps three decimals: 12.34567 becomes 12345.67, rounds to 12346 and comes back as 12.346.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

std::string RoundLine(const RoundSummary& r) {
  // ordered_json keeps the keys in this order, where plain json would sort them. dump() without an
  // indent keeps the object on one line.
  nlohmann::ordered_json line = {{"round", r.round},
                                 {"points", r.points},
                                 {"gems", r.gems},
                                 {"seconds", Rounded(r.seconds)},
                                 {"end", r.end}};
  return line.dump();
}

RoundSummary Summary(const game::ReplayResult& r) {
  RoundSummary summary;
  summary.round = 1;
  summary.points = r.points;
  summary.gems = r.gems;
  summary.seconds = r.seconds;
  summary.end = game::ReplayEndName(r.end);
  return summary;
}

// Owns a folder from a successful Create until destruction. It cannot be copied, since two owners
// would both remove the same folder.
class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    // The path is empty unless Create succeeded, so nothing else is removed. The error_code form
    // is used because a destructor must not throw.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool Create() {
    std::string pattern = (std::filesystem::temp_directory_path() / "turnroll-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string, and
    // afterwards it holds the real name.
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
  // Declared before the session, so it is destroyed after it: on every return the game closes its
  // store before the folder goes.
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
    summaries << RoundLine(r) << '\n' << std::flush;
  };
  // The onReplay callback holds references to these three, so they too must be declared before the
  // session.
  engine::durable::Folder replays;
  std::string replayError;
  int replaysSaved = 0;
  if (!options.saveReplaysDir.empty()) {
    replays = engine::durable::Folder::OpenOwn(options.saveReplaysDir, replayError);
    if (!replays.isOpen()) return {2, "cannot keep replays: " + replayError};
    config.onReplay = [&](const game::Replay& replay) {
      const std::string name = "round-" + std::to_string(++replaysSaved) + ".replay";
      // The first failure sticks: once replayError is set, no later replay is written. The run
      // itself goes on and reports the error after the loop.
      if (replayError.empty() &&
          !engine::durable::ReplaceFile(replays, name, game::EncodeReplay(replay), replayError)) {
        replayError = name + ": " + replayError;
      }
    };
  }
  if (trace) {
    config.trace = [trace](std::string_view line) { *trace << line << '\n'; };
  } else if (log) {
    config.log = [log](std::string_view line) { *log << "turnroll-sim: " << line << '\n'; };
  }
  std::string error;
  // Open is used and not the constructor, so that an unknown language ends the run instead of
  // turning into English.
  std::unique_ptr<Session> session = Session::Open(config, &error);
  if (!session) return {2, error};
  engine::Engine& engine = session->engine();
  host::GameHost& host = session->host();
  const RunResult cannotWrite{2, "cannot write the round lines to standard output"};
  // The time is tested before each frame, so the last one may run past the limit: at 1 fps with a
  // limit of 2.5 seconds, frames start at 0, 1 and 2.
  while (session->now() < options.maxSeconds && !engine.quitRequested() && !host.finished()) {
    if (auto problem = session->Frame()) return {2, *problem};
    // A round line is written inside Frame, so a failed write shows here right after the frame
    // that caused it.
    if (!summaries) return cannotWrite;
    // The signal is read once, so the code and the message agree even if another arrives. SIGINT,
    // number 2, gives 130.
    if (const int signal = gStopSignal)
      return {128 + signal, "stopped by signal " + std::to_string(signal)};
  }
  // Stops the host before the checks below, so that a write failing in a callback during the stop
  // would still be reported.
  host.Stop();
  if (!summaries.flush()) return cannotWrite;
  if (!replayError.empty()) return {2, "cannot write a replay: " + replayError};

  if (!options.dumpPath.empty()) {
    std::ofstream out(options.dumpPath);
    if (!out) return {2, "cannot write the dump file " + options.dumpPath};
    // The session is still alive here, which the engine reference needs. Runs that returned early
    // above leave no dump.
    out << DumpText(DumpState(engine, session->controller())) << '\n';
    if (!out) return {2, "cannot write the dump file " + options.dumpPath};
  }
  return {};
}

RunResult RunReplay(const std::string& file, std::ostream& summaries, std::ostream& notes) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  switch (engine::durable::ReadFile(file, game::kMaxReplayBytes, bytes, error)) {
    case engine::durable::ReadStatus::kRead:
      break;
    case engine::durable::ReadStatus::kMissing:
      return {2, "cannot read the replay " + file + ": no such file"};
    case engine::durable::ReadStatus::kTooLarge:
      return {2, file + ": not a replay: too large"};
    case engine::durable::ReadStatus::kUnreadable:
      return {2, "cannot read the replay " + file + ": " + error};
  }
  const std::optional<game::Replay> replay = game::DecodeReplay(bytes, &error);
  if (!replay) return {2, file + ": " + error};

  // No result means the recorded frames were used up while the round was still going.
  const std::optional<game::ReplayResult> played = host::PlayReplay(*replay);
  RoundSummary line;
  if (played) {
    line = Summary(*played);
  } else {
    line.round = 1;
    line.end = "running";  // its frames ran out before it ended
  }
  summaries << RoundLine(line) << '\n';
  summaries.flush();
  // Compares the results themselves, not the printed lines: 12.3456 and 12.3457 seconds would both
  // print as 12.346. The round line is already out, so a mismatch still shows what was played.
  if (played && *played == replay->result) return {};

  const std::string recorded =
      "recorded " + RoundLine(Summary(replay->result)) + " in " +
      std::to_string(replay->result.frames) + " frames, played " + RoundLine(line) + " in " +
      std::to_string(played ? played->frames : replay->frameTicks.size()) + " frames";
  // Only a replay from this build and platform must match exactly; for others the difference is a
  // note and the run succeeds.
  if (game::MadeByThisBuild(*replay)) return {1, "the replay played differently: " + recorded};
  notes << "turnroll-sim: the replay comes from version " << replay->version << " ("
        << game::ReplayPlatformName(replay->platform) << "), this is " << game::kGameVersion << " ("
        << game::ReplayPlatformName(game::ThisReplayPlatform()) << "): " << recorded << '\n';
  return {};
}

}  // namespace sim
