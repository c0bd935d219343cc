// The simulator's run: a session, a bot and a script, played round after
// round the way a player would (start from the menu, play, look at the score
// screen, replay), with one summary line per round.
#pragma once

#include <csignal>
#include <ostream>
#include <string>

#include "apps/turnroll-sim/options.h"
#include "host/script.h"

namespace sim {

struct RunResult {
  int exitCode = 0;
  std::string error;  // set when exitCode is not 0
};

// A signal's number, set by its handler: the run stops after the frame and
// RunSimulation returns 128 + it, its temporary store removed.
inline volatile std::sig_atomic_t gStopSignal = 0;

// `summaries` gets the per-round lines (each flushed as its round ends; a
// failed write ends the run with exit code 2); `trace` (may be null) the events,
// log lines among them; without a trace, `log` (may be null) gets the log
// lines as they are.
RunResult RunSimulation(const Options& options, const host::Script* script, std::ostream& summaries,
                        std::ostream* trace, std::ostream* log = nullptr);

// Plays the replay in `file` headless and writes its round line to
// `summaries`. Exit 1 when a replay of this build and platform ends
// otherwise than it was recorded; from another build the difference goes
// to `notes` and the exit is 0. A file that is no replay: exit 2.
RunResult RunReplay(const std::string& file, std::ostream& summaries, std::ostream& notes);

}  // namespace sim
