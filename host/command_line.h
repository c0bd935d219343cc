// One command-line reader for the desktop game and the simulator: a table of
// options, each value handed as raw text to a checked parser (see
// option_parsing.h), errors as one line that starts with the program's name.
// Never prints and never exits; the caller decides.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ValueOption {
  const char* name;       // "--seed"
  const char* valueName;  // "N", for the help text
  const char* description;
  // Turns the text into a field; returns an error, or "" when it fits.
  std::function<std::string(std::string_view name, std::string_view text)> apply;
};

struct FlagOption {
  const char* name;
  const char* description;
  bool* value;  // set when the flag is given
};

struct CommandLine {
  std::string program;  // the name errors start with
  std::string about;    // the first line of --help
  std::vector<ValueOption> values;
  std::vector<FlagOption> flags;
};

struct CommandLineResult {
  bool run = false;     // the options are set and the program should run
  int exitCode = 0;     // 0 for --help, 2 for any error
  std::string message;  // usage text for --help, or a clear one-line error
};

CommandLineResult ParseCommandLine(const CommandLine& line, int argc, const char* const* argv);

}  // namespace host
