#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/game_services.h"
#include "engine/platform/platform.h"
#include "host/bot.h"
#include "sdk/house_advertisement.h"

namespace sim {

using host::BotKind;

struct Options {
  uint64_t seed = 1;
  int fps = 60;  // frames per second of real time, 1..1000
  BotKind bot = BotKind::Perfect;
  double botErrorMs = host::kDefaultBotErrorMs;  // --bot-error-ms
  int rounds = 1;                                // rounds to play, >= 1
  double maxSeconds = 600;                       // stop after this many real seconds, > 0
  std::string scriptPath;                        // --script FILE
  bool trace = false;                            // --trace
  bool tutorialDone = false;                     // --tutorial-done
  std::string dumpPath;                          // --dump FILE
  std::string storeDir;                          // --store DIR; empty: a fresh temporary folder
  std::string language = "English";
  engine::PlatformKind platform = engine::PlatformKind::Other;
  sdk::AdsSettings ads;                              // --ads always|never|DELAY
  engine::SignIn signIn = engine::SignIn::Succeeds;  // --sign-in ok|fails|fails-once
  std::string replayPath;                            // --replay FILE: play it instead
  std::string saveReplaysDir;                        // --save-replays DIR
};

struct ParseResult {
  std::optional<Options> options;  // set when the program should run
  int exitCode = 0;                // 0 for --help, 2 for any error
  std::string message;             // usage text for --help, or a clear one-line error
};

// Never prints and never exits; the caller decides what to do with the result.
ParseResult ParseOptions(int argc, const char* const* argv);

}  // namespace sim
