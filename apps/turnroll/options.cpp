/*
 * Builds a table of options whose handlers write straight into one local Options, then hands it to
 * host::ParseCommandLine, which does the parsing. An option that is not given leaves its field at
 * the default set in the struct. The filled Options reaches the caller only when the parse says to
 * run; otherwise just the exit code and message do.
 */
#include "apps/turnroll/options.h"

#include <limits>

#include "host/command_line.h"
#include "host/option_parsing.h"

namespace turnroll {

ParseResult ParseOptions(int argc, const char* const* argv) {
  using host::ParseInteger;
  using host::ParsePath;
  using sv = std::string_view;
  // The handlers and flag pointers below refer to this object, so it has to outlive the
  // ParseCommandLine call.
  Options o;
  host::CommandLine line;
  line.program = "turnroll";
  line.about = "Turnroll: tap to hop and turn the track.";
  // Each row holds the option's name, the word for its value in the help, the help text and the
  // handler that parses and stores the value. Defaults named in the help are plain text, so
  // changing one in Options, such as `after = 2`, means editing its row as well.
  line.values = {
      {"--screenshot", "FILE", "Write a PNG of the window, then exit",
       [&](sv n, sv t) { return ParsePath(n, t, o.screenshotPath); }},
      {"--after", "S", "Seconds after launch for --screenshot (default 2)",
       [&](sv n, sv t) { return host::ParseAmount(n, t, "seconds", true, o.after); }},
      {"--script", "FILE", "Scripted input, in turnroll-sim's format",
       [&](sv n, sv t) { return ParsePath(n, t, o.scriptPath); }},
      {"--replay", "FILE", "Watch a recorded round first, then play",
       [&](sv n, sv t) { return ParsePath(n, t, o.replayPath); }},
      {"--store", "DIR",
       "Folder of the saved progress (default: $XDG_DATA_HOME/turnroll or ~/.local/share/turnroll)",
       [&](sv n, sv t) { return ParsePath(n, t, o.storeDir); }},
      {"--pictures", "DIR",
       "Where shared pictures go, in a Turnroll folder (default: xdg-user-dir PICTURES or "
       "~/Pictures)",
       [&](sv n, sv t) { return ParsePath(n, t, o.picturesDir); }},
      {"--language", "NAME", "Language of the texts, e.g. German (default: from the locale)",
       [&](sv n, sv t) { return ParsePath(n, t, o.language); }},
      {"--ads", "WHEN", "House videos: always, never or DELAY seconds (default 8)",
       [&](sv n, sv t) { return host::ParseAds(n, t, o.ads); }},
      {"--sign-in", "HOW",
       "The game services' sign-in: ok, fails (every time) or fails-once (default ok)",
       [&](sv n, sv t) { return host::ParseSignIn(n, t, o.signIn); }},
      {"--bot", "KIND", "Who taps: none (you), perfect or random (default none)",
       [&](sv n, sv t) { return host::ParseBot(n, t, o.bot); }},
      {"--bot-error-ms", "MS",
       "The random bot's timing error, one standard deviation in milliseconds (default 80)",
       [&](sv n, sv t) { return host::ParseAmount(n, t, "milliseconds", true, o.botErrorMs); }},
      {"--seconds", "S", "Quit after this many seconds (default: never)",
       [&](sv n, sv t) { return host::ParsePositiveSeconds(n, t, o.seconds); }},
      {"--seed", "N", "Random seed (default: from the clock)",
       [&](sv n, sv t) {
         // The whole 64-bit range is accepted, 0 included, which is also the default and stands
         // for a seed from the clock.
         return ParseInteger<uint64_t>(n, t, 0, std::numeric_limits<uint64_t>::max(), o.seed);
       }},
      {"--width", "W",
       "Window width in pixels, 1..8192 (default 540, scaled to the screen and shrunk to fit it)",
       [&](sv n, sv t) {
         // One of the two sizes is enough to set this: `--width 800` alone asks for exactly
         // 800×960, the height keeping its default.
         o.explicitSize = true;
         return ParseInteger<int>(n, t, 1, 8192, o.width);
       }},
      {"--height", "H",
       "Window height in pixels, 1..8192 (default 960, scaled to the screen and shrunk to fit it)",
       [&](sv n, sv t) {
         o.explicitSize = true;
         return ParseInteger<int>(n, t, 1, 8192, o.height);
       }},
  };
  // Flags take no value, so they carry a pointer to the bool instead of a handler.
  line.flags = {{"--stats", "Print frame-time p50/p99 and dropped frames at exit", &o.stats},
                {"--first-frame",
                 "Exit once the first frame is shown, printing the wall clock then (Unix seconds)",
                 &o.firstFrame}};
  host::CommandLineResult parsed = host::ParseCommandLine(line, argc, argv);
  ParseResult result;
  result.exitCode = parsed.exitCode;
  result.message = std::move(parsed.message);
  // Options stay empty after --help as well as after an error, so an exit code of 0 does not by
  // itself mean that the game should start; the caller has to test `options`.
  if (parsed.run) result.options = o;
  return result;
}

}  // namespace turnroll
