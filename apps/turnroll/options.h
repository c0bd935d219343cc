// The desktop game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/game_services.h"
#include "host/bot.h"
#include "sdk/house_advertisement.h"

namespace turnroll {

struct Options {
  std::string screenshotPath;                    // --screenshot FILE: take one PNG, then exit
  double after = 2;                              // --after SECONDS: when to take it
  std::string scriptPath;                        // --script FILE, the simulator's format
  std::string replayPath;                        // --replay FILE: watch it, then play
  bool stats = false;                            // --stats: frame pacing at exit
  bool firstFrame = false;                       // --first-frame: time the launch, then exit
  std::string storeDir;                          // --store DIR; empty: the user's data folder
  std::string picturesDir;                       // --pictures DIR; empty: the user's pictures
  host::BotKind bot = host::BotKind::None;       // --bot: who taps besides you
  double botErrorMs = host::kDefaultBotErrorMs;  // --bot-error-ms: the random bot's
  double seconds = 0;                            // --seconds S: quit after S seconds (0: never)
  uint64_t seed = 0;                             // --seed N (0: from the clock)
  // --width W, --height H: exactly that many pixels. Without either the
  // window is 540×960 on a screen's scale, shrunk to fit a small screen.
  int width = 540, height = 960;
  bool explicitSize = false;
  std::string language;                              // --language NAME; empty: from the locale
  sdk::AdsSettings ads;                              // --ads always|never|DELAY
  engine::SignIn signIn = engine::SignIn::Succeeds;  // --sign-in ok|fails|fails-once
};

struct ParseResult {
  std::optional<Options> options;  // set when the game should run
  int exitCode = 0;                // 0 for --help, 2 for any error
  std::string message;             // usage text for --help, or a clear one-line error
};

// Never prints and never exits; the caller decides.
ParseResult ParseOptions(int argc, const char* const* argv);

}  // namespace turnroll
