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

// `summaries` gets the per-round lines; `trace` (may be null) the events.
RunResult RunSimulation(const Options& options, const host::Script* script, std::ostream& summaries,
                        std::ostream* trace);

// Plays the replay in `file` headless and writes its round line to
// `summaries`. Exit 1 when a replay of this build and platform ends
// otherwise than it was recorded; from another build the difference goes
// to `notes` and the exit is 0. A file that is no replay: exit 2.
RunResult RunReplay(const std::string& file, std::ostream& summaries, std::ostream& notes);

}  // namespace sim
