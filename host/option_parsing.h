// Checked conversions of option values, shared by every app's command line
// and the web page's arguments. Each returns an error line naming the option,
// or "" and sets `out`. Numbers are read here rather than by a command-line
// library so that "010" is ten, not octal eight, "-1" is not wrapped into a
// huge unsigned value, and the errors read alike in every app.
#pragma once

#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/platform/game_services.h"
#include "host/bot.h"
#include "host/quote.h"
#include "sdk/house_advertisement.h"

namespace host {

template <typename T>
std::string ParseInteger(std::string_view name, std::string_view text, T lo, T hi, T& out) {
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = ptr == text.data() + text.size();
  if (ec == std::errc::invalid_argument || !whole) {
    const char* kind = std::is_unsigned_v<T> ? " must be a non-negative integer, got "
                                             : " must be an integer, got ";
    return std::string(name) + kind + Quote(text);
  }
  if (ec == std::errc::result_out_of_range || value < lo || value > hi) {
    const std::string shown = ec == std::errc() ? std::to_string(value) : std::string(text);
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

// A finite number of `unit` ("seconds"): above 0, or at least 0 with
// `zeroAllowed`.
std::string ParseAmount(std::string_view name, std::string_view text, std::string_view unit,
                        bool zeroAllowed, double& out);
inline std::string ParsePositiveSeconds(std::string_view name, std::string_view text, double& out) {
  return ParseAmount(name, text, "seconds", false, out);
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

// A file or folder name, or a language's: anything but empty.
std::string ParsePath(std::string_view name, std::string_view text, std::string& out);

// "perfect", "random" or "none", for --bot.
std::string ParseBot(std::string_view name, std::string_view text, BotKind& out);
// "always", "never" or a delay in seconds, for --ads.
std::string ParseAds(std::string_view name, std::string_view text, sdk::AdsSettings& out);
// "ok", "fails" or "fails-once", for --sign-in.
std::string ParseSignIn(std::string_view name, std::string_view text, engine::SignIn& out);

}  // namespace host
