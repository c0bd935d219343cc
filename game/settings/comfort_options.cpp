/*
 * Turns the comfort switches into text and back. ParseComfortOptions starts from the defaults and
 * takes the text line by line, so a bad line costs only itself. FormatComfortOptions writes both
 * settings, taking the motion word from the table the parser reads, so its output parses back to
 * equal options.
 */
#include "game/settings/comfort_options.h"

#include <array>
#include <utility>

namespace game {

namespace {

constexpr std::array<std::pair<std::string_view, ComfortOptions::Motion>, 3> kMotions{{
    {"system", ComfortOptions::Motion::System},
    {"reduced", ComfortOptions::Motion::Reduced},
    {"full", ComfortOptions::Motion::Full},
}};

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

ComfortOptions ParseComfortOptions(std::string_view text, std::vector<std::string>* problems) {
  ComfortOptions options;
  int number = 0;
  auto complain = [&](std::string_view line, const char* why) {
    if (problems)
      problems->push_back("line " + std::to_string(number) + " \"" + std::string(line) +
                          "\": " + why);
  };
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline uses up the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines count too, so a reported number matches the text.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const size_t gap = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, gap);
    // For "motion  reduced" the gap is at 6 and trimming leaves "reduced"; a name alone gives an
    // empty value, which neither setting accepts.
    const std::string_view value = gap == std::string_view::npos ? "" : Trim(line.substr(gap));
    if (name == "haptics") {
      if (value == "on" || value == "off") {
        options.haptics = value == "on";
      } else {
        complain(line, "haptics is on or off");
      }
    } else if (name == "motion") {
      bool known = false;
      for (const auto& [word, motion] : kMotions) {
        if (value == word) {
          // A repeated setting overrides the earlier one; a bad value leaves the earlier one
          // standing.
          options.motion = motion;
          known = true;
        }
      }
      if (!known) complain(line, "motion is system, reduced or full");
    } else {
      complain(line, "unknown setting");
    }
  }
  return options;
}

std::string FormatComfortOptions(const ComfortOptions& options) {
  std::string out = "haptics ";
  out += options.haptics ? "on" : "off";
  out += "\nmotion ";
  for (const auto& [word, motion] : kMotions) {
    if (motion == options.motion) out += word;
  }
  return out + '\n';
}

}  // namespace game
