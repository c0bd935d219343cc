/*
 * Turns the command line into an Options value by describing each option in a table and handing
 * that table to the shared host parser. Each entry with a value carries a function that checks the
 * text and stores it in one local Options; flags point straight at its bools. The outcome is then
 * repacked as a ParseResult, with the options present only when the program should run.
 */
#include "apps/turnroll-sim/options.h"

#include <limits>

#include "host/command_line.h"
#include "host/option_parsing.h"

namespace sim {

ParseResult ParseOptions(int argc, const char* const* argv) {
  using host::ParseInteger;
  using host::ParsePath;
  using sv = std::string_view;
  // Starts with the defaults of the Options struct, so an option not given keeps them. The
  // defaults named in the help texts below are plain text and must be changed together with the
  // struct.
  Options o;
  host::CommandLine line;
  line.program = "turnroll-sim";
  line.about = "Headless simulator: plays rounds without a screen.";
  // The functions capture o by reference, so the table must not outlive this call. The path
  // options and --language go through ParsePath; a language name is not compared with the known
  // languages here, and an unknown one is refused later, when RunSimulation opens the session.
  line.values = {
      {"--seed", "N", "Random seed for the game and the bots (default 1)",
       [&](sv n, sv t) {
         return ParseInteger<uint64_t>(n, t, 0, std::numeric_limits<uint64_t>::max(), o.seed);
       }},
      {"--fps", "N", "Frames per second of simulated real time, 1..1000 (default 60)",
       [&](sv n, sv t) { return ParseInteger<int>(n, t, 1, 1000, o.fps); }},
      {"--bot", "KIND", "Who plays: perfect, random or none (default perfect)",
       [&](sv n, sv t) { return host::ParseBot(n, t, o.bot); }},
      {"--bot-error-ms", "MS",
       "The random bot's timing error, one standard deviation in milliseconds (default 80)",
       [&](sv n, sv t) { return host::ParseAmount(n, t, "milliseconds", true, o.botErrorMs); }},
      {"--rounds", "N", "Rounds to play, at least 1 (default 1)",
       [&](sv n, sv t) {
         // The upper bound is that of int, the type of Options::rounds, so a larger number is
         // refused and cannot wrap.
         return ParseInteger<int>(n, t, 1, std::numeric_limits<int>::max(), o.rounds);
       }},
      {"--max-seconds", "S", "Stop after this many seconds of real time, > 0 (default 600)",
       [&](sv n, sv t) { return host::ParsePositiveSeconds(n, t, o.maxSeconds); }},
      {"--script", "FILE", "Timed input, one 'SECONDS ACTION [ARG]' per line",
       [&](sv n, sv t) { return ParsePath(n, t, o.scriptPath); }},
      {"--dump", "FILE", "Write the final state (controller, blocks, store) as JSON to FILE",
       [&](sv n, sv t) { return ParsePath(n, t, o.dumpPath); }},
      {"--store", "DIR", "Keep progress in DIR (default: a fresh temporary folder)",
       [&](sv n, sv t) { return ParsePath(n, t, o.storeDir); }},
      {"--language", "NAME", "Language of the texts, e.g. English or Chinese (default English)",
       [&](sv n, sv t) { return ParsePath(n, t, o.language); }},
      {"--ads", "WHEN",
       "House videos: always, never, or DELAY seconds after launch and after each (default 8)",
       [&](sv n, sv t) { return host::ParseAds(n, t, o.ads); }},
      {"--sign-in", "HOW",
       "The game services' sign-in: ok, fails (every time) or fails-once (default ok)",
       [&](sv n, sv t) { return host::ParseSignIn(n, t, o.signIn); }},
      {"--replay", "FILE",
       "Play the replay in FILE and print its round; exit 1 when one made by this build and "
       "platform ends otherwise than recorded (the other options are not used)",
       [&](sv n, sv t) { return ParsePath(n, t, o.replayPath); }},
      {"--save-replays", "DIR", "Write each round's replay to DIR/round-N.replay",
       [&](sv n, sv t) { return ParsePath(n, t, o.saveReplaysDir); }},
      {"--platform", "KIND", "Platform to act as: android, iphone or other (default other)",
       [&](sv n, sv t) {
         static const host::Choices<engine::PlatformKind> kinds = {
             {"android", engine::PlatformKind::Android},
             {"iphone", engine::PlatformKind::IPhone},
             {"other", engine::PlatformKind::Other}};
         return host::ParseChoice(n, t, kinds, o.platform);
       }},
  };
  line.flags = {
      {"--trace", "Print a trace of the run", &o.trace},
      {"--tutorial-done", "Play as a returning player: no tutorial round first", &o.tutorialDone},
  };
  host::CommandLineResult parsed = host::ParseCommandLine(line, argc, argv);
  ParseResult result;
  result.exitCode = parsed.exitCode;
  result.message = std::move(parsed.message);
  // After --help or an error, o may hold values from the arguments read so far; leaving options
  // empty keeps the caller from running with them.
  if (parsed.run) result.options = o;
  return result;
}

}  // namespace sim
