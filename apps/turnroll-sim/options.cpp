#include "apps/turnroll-sim/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/quote.h"

namespace sim {

using host::Quote;

namespace {

constexpr std::string_view kProgram = "turnroll-sim";

// Numbers are converted here rather than by CLI11 so that "010" is ten, not
// octal eight, "-1" is not wrapped into a huge seed, and errors read alike.
template <typename T>
std::string ParseInteger(std::string_view name, std::string_view text, T lo, T hi, T& out) {
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  bool whole = ptr == text.data() + text.size();
  if (ec == std::errc::invalid_argument || !whole) {
    const char* kind = std::is_unsigned_v<T> ? " must be a non-negative integer, got "
                                             : " must be an integer, got ";
    return std::string(name) + kind + Quote(text);
  }
  if (ec == std::errc::result_out_of_range || value < lo || value > hi) {
    std::string shown = ec == std::errc() ? std::to_string(value) : std::string(text);
    if (lo == std::numeric_limits<T>::min() && hi == std::numeric_limits<T>::max())
      return std::string(name) + " is out of range, got " + shown;
    if (hi == std::numeric_limits<T>::max())
      return std::string(name) + " must be at least " + std::to_string(lo) + ", got " + shown;
    return std::string(name) + " must be between " + std::to_string(lo) + " and " +
           std::to_string(hi) + ", got " + shown;
  }
  out = value;
  return {};
}

std::string ParsePositiveSeconds(std::string_view name, std::string_view text, double& out) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  bool whole = ptr == text.data() + text.size();
  if (ec == std::errc::invalid_argument || !whole)
    return std::string(name) + " must be a number of seconds, got " + Quote(text);
  if (ec == std::errc::result_out_of_range || !std::isfinite(value))
    return std::string(name) + " must be a finite number of seconds, got " + Quote(text);
  if (value <= 0) return std::string(name) + " must be greater than 0, got " + std::string(text);
  out = value;
  return {};
}

template <typename T>
using Choices = std::vector<std::pair<std::string_view, T>>;

template <typename T>
std::string ParseChoice(std::string_view name, std::string_view text, const Choices<T>& choices,
                        T& out) {
  std::string list;
  for (const auto& [word, value] : choices) {
    if (word == text) {
      out = value;
      return {};
    }
    if (!list.empty()) list += ", ";
    list += word;
  }
  return std::string(name) + " must be one of " + list + "; got " + Quote(text);
}

std::string ParsePath(std::string_view name, std::string_view text, std::string& out) {
  if (text.empty()) return std::string(name) + " needs a file name";
  out = std::string(text);
  return {};
}

const Choices<BotKind>& BotChoices() {
  static const Choices<BotKind> choices = {
      {"perfect", BotKind::Perfect}, {"random", BotKind::Random}, {"none", BotKind::None}};
  return choices;
}

// One row per option that takes a value. CLI11 only collects the raw text;
// `apply` turns it into a field and returns an error, or "" when it fits.
struct ValueOption {
  const char* name;
  const char* valueName;
  const char* description;
  std::string (*apply)(std::string_view name, std::string_view text, Options& options);
};

const std::vector<ValueOption>& ValueOptions() {
  static const std::vector<ValueOption> table = {
      {"--seed", "N", "Random seed for the game and the bots (default 1)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParseInteger<uint64_t>(n, t, 0, std::numeric_limits<uint64_t>::max(), o.seed);
       }},
      {"--fps", "N", "Frames per second of simulated real time, 1..1000 (default 60)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParseInteger<int>(n, t, 1, 1000, o.fps);
       }},
      {"--bot", "KIND", "Who plays: perfect, random or none (default perfect)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParseChoice(n, t, BotChoices(), o.bot);
       }},
      {"--rounds", "N", "Rounds to play, at least 1 (default 1)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParseInteger<int>(n, t, 1, std::numeric_limits<int>::max(), o.rounds);
       }},
      {"--max-seconds", "S", "Stop after this many seconds of real time, > 0 (default 600)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParsePositiveSeconds(n, t, o.maxSeconds);
       }},
      {"--script", "FILE", "Timed input, one 'SECONDS ACTION [ARG]' per line",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParsePath(n, t, o.scriptPath);
       }},
      {"--dump", "FILE", "Write the final state (controller, blocks, store) as JSON to FILE",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParsePath(n, t, o.dumpPath);
       }},
      {"--store", "DIR", "Keep progress in DIR (default: a fresh temporary folder)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParsePath(n, t, o.storeDir);
       }},
      {"--language", "NAME", "Language of the texts, e.g. English or Chinese (default English)",
       [](std::string_view n, std::string_view t, Options& o) {
         return ParsePath(n, t, o.language);
       }},
      {"--ads", "WHEN",
       "House videos: always, never, or DELAY seconds after launch and after each (default 8)",
       [](std::string_view n, std::string_view t, Options& o) -> std::string {
         std::string error;
         auto ads = sdk::ParseAdsSetting(t, &error);
         if (!ads) return std::string(n) + ": " + error;
         o.ads = *ads;
         return {};
       }},
      {"--platform", "KIND", "Platform to act as: android, iphone or other (default other)",
       [](std::string_view n, std::string_view t, Options& o) {
         static const Choices<engine::PlatformKind> kinds = {
             {"android", engine::PlatformKind::Android},
             {"iphone", engine::PlatformKind::IPhone},
             {"other", engine::PlatformKind::Other}};
         return ParseChoice(n, t, kinds, o.platform);
       }},
  };
  return table;
}

ParseResult Fail(std::string problem) {
  ParseResult result;
  result.exitCode = 2;
  result.message = std::string(kProgram) + ": " + std::move(problem);
  return result;
}

bool IsValueOption(std::string_view word) {
  for (const auto& option : ValueOptions())
    if (word == option.name) return true;
  return false;
}

bool IsKnownOption(std::string_view word) {
  return word == "--trace" || word == "--tutorial-done" || word == "--help" || word == "-h" ||
         IsValueOption(word);
}

// A value such as "--trace" or "--bogus" is a forgotten value, not a file name.
bool LooksLikeOption(std::string_view text) {
  return text.size() > 2 && text.starts_with("--") &&
         std::isalpha(static_cast<unsigned char>(text[2]));
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
  // argv[0] is skipped by hand: argc may be 0 and the name must not vary.
  std::vector<std::string> args;
  for (int i = 1; i < argc && argv != nullptr; ++i)
    if (argv[i] != nullptr) args.emplace_back(argv[i]);

  // CLI11 lets "--fps=" swallow the next argument as its value.
  for (const auto& arg : args) {
    if (arg.size() > 3 && arg.starts_with("--") && arg.back() == '=') {
      std::string_view name(arg.data(), arg.size() - 1);
      if (IsValueOption(name)) return Fail(std::string(name) + " needs a value");
    }
  }

  CLI::App app{"Headless simulator: plays rounds without a screen.", std::string(kProgram)};
  app.set_help_flag("-h,--help", "Print this help and exit");

  const auto& table = ValueOptions();
  std::vector<std::string> raw(table.size());
  std::vector<CLI::Option*> added;
  for (size_t i = 0; i < table.size(); ++i)
    added.push_back(
        app.add_option(table[i].name, raw[i], table[i].description)->type_name(table[i].valueName));
  bool trace = false;
  app.add_flag("--trace", trace, "Print a trace of the run");
  bool tutorialDone = false;
  app.add_flag("--tutorial-done", tutorialDone,
               "Play as a returning player: no tutorial round first");

  try {
    // CLI11 takes the arguments in reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    ParseResult result;
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ExtrasError&) {
    for (const auto& extra : app.remaining()) {
      if (extra == "--") continue;
      if (extra.size() > 1 && extra[0] == '-' && !IsKnownOption(extra))
        return Fail("unknown option " + Quote(extra) + " (see --help)");
      return Fail("unexpected argument " + Quote(extra));
    }
    return Fail("unexpected arguments");
  } catch (const CLI::ArgumentMismatch& e) {
    for (size_t i = 0; i < added.size(); ++i)
      if (added[i]->count() > 1) return Fail(std::string(table[i].name) + " given more than once");
    std::string what = e.what();
    size_t colon = what.find(':');
    if (colon != std::string::npos && what.starts_with("--"))
      return Fail(what.substr(0, colon) + " needs a value");
    return Fail(what);
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }

  Options options;
  options.trace = trace;
  options.tutorialDone = tutorialDone;
  for (size_t i = 0; i < table.size(); ++i) {
    if (added[i]->count() == 0) continue;
    const std::string& text = raw[i];
    // CLI11 hands over the next word even when it is an option: "--script --trace".
    if (LooksLikeOption(text))
      return Fail(std::string(table[i].name) + " needs a value, got the option " + Quote(text));
    std::string error = table[i].apply(table[i].name, text, options);
    if (!error.empty()) return Fail(std::move(error));
  }

  ParseResult result;
  result.options = options;
  return result;
}

}  // namespace sim
