// The only addresses the game may open: the build settings' own, matched
// whole. Whatever the store, a script or a button holds, anything else is
// refused, so a stray value can never send the player somewhere unknown.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlGuard {
 public:
  // Longer than any address the settings need; longer ones are refused unread.
  static constexpr size_t kMaxLength = 512;

  // Replaces the allowed set; addresses that could never pass (see Allows)
  // are left out, and their reasons returned.
  std::vector<std::string> Allow(const std::vector<std::string>& addresses);
  // Nothing when `url` may be opened, else why not.
  std::string Refusal(std::string_view url) const;
  bool Allows(std::string_view url) const { return Refusal(url).empty(); }
  bool empty() const { return allowed_.empty(); }

  // The scheme in lower case ("https", "fb"), or empty when there is none.
  static std::string SchemeOf(std::string_view url);
  // `url` fit for one log line: control bytes as \xNN, cut to kMaxLength.
  static std::string Printable(std::string_view url);

 private:
  static std::string Malformed(std::string_view url);
  std::set<std::string, std::less<>> allowed_;
};

}  // namespace engine
