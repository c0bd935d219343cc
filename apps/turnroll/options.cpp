#include "apps/turnroll/options.h"

#include "sdk/house_advertisement.h"

#include <CLI/CLI.hpp>

namespace turnroll {

ParseResult ParseOptions(int argc, const char* const* argv) {
  Options o;
  CLI::App app{"Turnroll: tap to hop and turn the track."};
  app.add_option("--screenshot", o.screenshotPath, "write a PNG of the window, then exit");
  app.add_option("--after", o.after, "seconds after launch for --screenshot")
      ->check(CLI::Range(0.0, 3600.0));
  app.add_option("--script", o.scriptPath, "scripted input, in turnroll-sim's format")
      ->check(CLI::ExistingFile);
  app.add_flag("--stats", o.stats, "print frame-time p50/p99 and dropped frames at exit");
  app.add_option("--store", o.storeDir,
                 "folder of the saved progress (default: $XDG_DATA_HOME/turnroll or ~/.local/share/turnroll)");
  app.add_option("--language", o.language, "language of the texts, e.g. German (default: from the locale)");
  std::string ads;
  app.add_option("--ads", ads, "house videos: always, never or DELAY seconds (default 8)");
  std::string bot = "none";
  app.add_option("--bot", bot, "who taps: none (you) or perfect")
      ->check(CLI::IsMember({"none", "perfect"}));
  app.add_option("--seconds", o.seconds, "quit after this many seconds")->check(CLI::Range(0.0, 86400.0));
  app.add_option("--seed", o.seed, "random seed (default: from the clock)");
  app.add_option("--width", o.width, "window width")->check(CLI::Range(1, 8192));
  app.add_option("--height", o.height, "window height")->check(CLI::Range(1, 8192));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, app.help()};
  } catch (const CLI::ParseError& e) {
    return {std::nullopt, 2, std::string("turnroll: ") + e.what()};
  }
  o.perfectBot = bot == "perfect";
  if (!ads.empty()) {
    std::string error;
    auto parsed = sdk::ParseAdsSetting(ads, &error);
    if (!parsed) return {std::nullopt, 2, "turnroll: --ads: " + error};
    o.ads = *parsed;
  }
  return {o, 0, {}};
}

}  // namespace turnroll
