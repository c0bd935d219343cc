// The simulator's run: a session, a bot and a script, played round after
// round the way a player would (start from the menu, play, look at the score
// screen, replay), with one summary line per round.
#pragma once

#include <ostream>
#include <string>

#include "apps/turnroll-sim/options.h"
#include "host/script.h"

namespace sim {

struct RunResult {
  int exitCode = 0;
  std::string error;  // set when exitCode is not 0
};

// `summaries` gets the per-round lines; `trace` (may be null) the events,
// log lines among them; without a trace, `log` (may be null) gets the log
// lines as they are.
RunResult RunSimulation(const Options& options, const host::Script* script, std::ostream& summaries,
                        std::ostream* trace, std::ostream* log = nullptr);

}  // namespace sim
