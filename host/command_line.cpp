/*
 * Turns program arguments into option values, or into a single result holding the help text or an
 * error. ParseCommandLine copies the arguments, rejects an empty "--name=" itself, lets CLI11 sort
 * the words into raw texts, and then hands each text to its option's apply function. CLI11's
 * exceptions are caught here and reworded through Fail, so the caller has only the result to look
 * at.
 */
#include "host/command_line.h"

#include <CLI/CLI.hpp>
#include <cctype>

#include "host/quote.h"

namespace host {

namespace {

CommandLineResult Fail(const CommandLine& line, std::string problem) {
  CommandLineResult result;
  result.exitCode = 2;
  result.message = line.program + ": " + std::move(problem);
  return result;
}

bool IsValueOption(const CommandLine& line, std::string_view word) {
  for (const auto& option : line.values)
    if (word == option.name) return true;
  return false;
}

bool IsKnownOption(const CommandLine& line, std::string_view word) {
  if (word == "--help" || word == "-h" || IsValueOption(line, word)) return true;
  for (const auto& flag : line.flags)
    if (word == flag.name) return true;
  return false;
}

// A value such as "--trace" or "--bogus" is a forgotten value, not a file name.
bool LooksLikeOption(std::string_view text) {
  // Words such as "-5" or a lone "--" do not count as options, so a negative number can be a
  // value. The cast is needed because isalpha is undefined for negative char values.
  return text.size() > 2 && text.starts_with("--") &&
         std::isalpha(static_cast<unsigned char>(text[2]));
}

}  // namespace

CommandLineResult ParseCommandLine(const CommandLine& line, int argc, const char* const* argv) {
  // argv[0] is skipped by hand: argc may be 0 and the name must not vary.
  std::vector<std::string> args;
  for (int i = 1; i < argc && argv != nullptr; ++i)
    if (argv[i] != nullptr) args.emplace_back(argv[i]);

  // CLI11 lets "--fps=" swallow the next argument as its value.
  for (const auto& arg : args) {
    // Only options that take a value are caught: "--fps=" is cut to "--fps" and looked up in the
    // table, while an unknown name goes on to CLI11.
    if (arg.size() > 3 && arg.starts_with("--") && arg.back() == '=') {
      std::string_view name(arg.data(), arg.size() - 1);
      if (IsValueOption(line, name)) return Fail(line, std::string(name) + " needs a value");
    }
  }

  CLI::App app{line.about, line.program};
  app.set_help_flag("-h,--help", "Print this help and exit");
  // Sized once and never resized, because CLI11 keeps references to these strings until it parses.
  // raw, added and line.values share the same index.
  std::vector<std::string> raw(line.values.size());
  std::vector<CLI::Option*> added;
  for (size_t i = 0; i < line.values.size(); ++i) {
    const ValueOption& option = line.values[i];
    added.push_back(
        app.add_option(option.name, raw[i], option.description)->type_name(option.valueName));
  }
  // Flags are written during the parse, before the values are checked, so a flag can be set even
  // when the result is an error.
  for (const FlagOption& flag : line.flags) app.add_flag(flag.name, *flag.value, flag.description);

  try {
    // CLI11 takes the arguments in reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    CommandLineResult result;
    result.message = app.help();
    return result;
  } catch (const CLI::ExtrasError&) {
    // The first leftover other than "--" decides the message. A known option can be left over too,
    // when it follows "--", and is then called an unexpected argument.
    for (const auto& extra : app.remaining()) {
      if (extra == "--") continue;
      if (extra.size() > 1 && extra[0] == '-' && !IsKnownOption(line, extra))
        return Fail(line, "unknown option " + Quote(extra) + " (see --help)");
      return Fail(line, "unexpected argument " + Quote(extra));
    }
    return Fail(line, "unexpected arguments");
  } catch (const CLI::ArgumentMismatch& e) {
    // The same exception covers a repeated option and a missing value, so repeats are looked for
    // first.
    for (size_t i = 0; i < added.size(); ++i)
      if (added[i]->count() > 1)
        return Fail(line, std::string(line.values[i].name) + " given more than once");
    const std::string what = e.what();
    const size_t colon = what.find(':');
    if (colon != std::string::npos && what.starts_with("--"))
      return Fail(line, what.substr(0, colon) + " needs a value");
    return Fail(line, what);
  } catch (const CLI::ParseError& e) {
    // The exceptions handled above derive from ParseError, so this handler has to stay last.
    return Fail(line, e.what());
  }

  for (size_t i = 0; i < line.values.size(); ++i) {
    // An option that was not given is skipped, so its field keeps the value it had.
    if (added[i]->count() == 0) continue;
    const ValueOption& option = line.values[i];
    const std::string& text = raw[i];
    // CLI11 hands over the next word even when it is an option: "--script --trace".
    if (LooksLikeOption(text))
      return Fail(line, std::string(option.name) + " needs a value, got the option " + Quote(text));
    // Values are applied in table order, not in the order typed. The first error ends the loop,
    // with the earlier fields already changed.
    std::string error = option.apply(option.name, text);
    if (!error.empty()) return Fail(line, std::move(error));
  }
  CommandLineResult result;
  result.run = true;
  return result;
}

}  // namespace host
