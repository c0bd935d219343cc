/*
 * Turns option texts into checked values, reporting a fault as a returned line and leaving `out`
 * untouched then. Amounts are parsed here, words go through ParseChoice's tables, and the ads
 * setting is left to the SDK's own parser.
 */
#include "host/option_parsing.h"

#include <cmath>

namespace host {

std::string ParseAmount(std::string_view name, std::string_view text, std::string_view unit,
                        bool zeroAllowed, double& out) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "5s" reads 5 but is not whole and is
  // refused.
  const bool whole = ptr == text.data() + text.size();
  const std::string prefix = std::string(name) + " must be a ";
  if (ec == std::errc::invalid_argument || !whole)
    return prefix + "number of " + std::string(unit) + ", got " + Quote(text);
  // "1e999" is out of range, while "inf" and "nan" parse without an error and are caught by
  // isfinite. NaN has to go before the sign check, where its comparisons would be false and let it
  // through.
  if (ec == std::errc::result_out_of_range || !std::isfinite(value))
    return prefix + "finite number of " + std::string(unit) + ", got " + Quote(text);
  if (zeroAllowed ? value < 0 : value <= 0) {
    return std::string(name) +
           (zeroAllowed ? " must be at least 0, got " : " must be greater than 0, got ") +
           std::string(text);
  }
  out = value;
  return {};
}

std::string ParsePath(std::string_view name, std::string_view text, std::string& out) {
  if (text.empty()) return std::string(name) + " needs a file name";
  out = std::string(text);
  return {};
}

std::string ParseBot(std::string_view name, std::string_view text, BotKind& out) {
  // The table's order is the order the error message lists the words in.
  static const Choices<BotKind> bots = {
      {"perfect", BotKind::Perfect}, {"random", BotKind::Random}, {"none", BotKind::None}};
  return ParseChoice(name, text, bots, out);
}

std::string ParseAds(std::string_view name, std::string_view text, sdk::AdsSettings& out) {
  std::string error;
  auto ads = sdk::ParseAdsSetting(text, &error);
  if (!ads) return std::string(name) + ": " + error;
  out = *ads;
  return {};
}

std::string ParseSignIn(std::string_view name, std::string_view text, engine::SignIn& out) {
  static const Choices<engine::SignIn> outcomes = {{"ok", engine::SignIn::Succeeds},
                                                   {"fails", engine::SignIn::Fails},
                                                   {"fails-once", engine::SignIn::FailsOnce}};
  return ParseChoice(name, text, outcomes, out);
}

}  // namespace host
