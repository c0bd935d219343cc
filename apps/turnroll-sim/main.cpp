// turnroll-sim: the real game, headless. See --help.
#include <csignal>
#include <iostream>

#include "apps/turnroll-sim/options.h"
#include "apps/turnroll-sim/simulation.h"
#include "host/script.h"

namespace {
void Stop(int signal) { sim::gStopSignal = signal; }
}  // namespace

int main(int argc, char** argv) {
  // Interrupted or stopped, the run still ends by its own path, so that its
  // temporary store goes; a closed pipe is a failed write, not a kill.
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::signal(SIGPIPE, SIG_IGN);
  const sim::ParseResult parsed = sim::ParseOptions(argc, argv);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
    return parsed.exitCode;
  }
  const sim::Options& options = *parsed.options;
  if (!options.replayPath.empty()) {
    const sim::RunResult result = sim::RunReplay(options.replayPath, std::cout, std::cerr);
    if (result.exitCode != 0) std::cerr << "turnroll-sim: " << result.error << '\n';
    return result.exitCode;
  }
  std::optional<host::Script> script;
  if (!options.scriptPath.empty()) {
    host::ScriptResult loaded = host::LoadScript(options.scriptPath);
    if (!loaded.script) {
      std::cerr << "turnroll-sim: " << loaded.error << '\n';
      return 2;
    }
    script = std::move(loaded.script);
  }
  std::ios::sync_with_stdio(false);
  // Log lines reach standard error as trace events or as plain lines, never both.
  const sim::RunResult result = sim::RunSimulation(options, script ? &*script : nullptr, std::cout,
                                                   options.trace ? &std::cerr : nullptr,
                                                   options.trace ? nullptr : &std::cerr);
  if (result.exitCode != 0) std::cerr << "turnroll-sim: " << result.error << '\n';
  return result.exitCode;
}
