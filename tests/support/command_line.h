// Helpers for option tests: a parser called as a program would call it, and
// an argument list shown unambiguously in failure messages.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Calls `parse(argc, argv)` with `program` as argv[0] and a null at the end.
template <typename Parse>
auto ParseArguments(const char* program, const std::vector<std::string>& args, Parse parse) {
  std::vector<const char*> argv = {program};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return parse(static_cast<int>(argv.size() - 1), argv.data());
}

inline std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& arg : args) {
    if (!out.empty()) out += ' ';
    out += '[' + arg + ']';
  }
  return out;
}

}  // namespace testsupport
