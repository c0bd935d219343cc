/*
 * Tests an address for its form first, then looks it up whole in a set of exact strings. Allow
 * fills that set through the same form test that Refusal applies, so a malformed entry is reported
 * instead of stored. Until Allow has stored something, every address is refused.
 */
#include "engine/platform/url_guard.h"

#include <cstdio>

namespace engine {

namespace {
bool IsSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}
}  // namespace

std::string UrlGuard::SchemeOf(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i], i == 0)) return {};
    const char c = url[i];
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

std::string UrlGuard::Printable(std::string_view url) {
  std::string out;
  const std::string_view shown = url.substr(0, kMaxLength);
  for (const char c : shown) {
    // Where char is signed, a byte of 0x80 or more would be negative and pass for a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  if (url.size() > shown.size()) out += "...";
  return out;
}

std::string UrlGuard::Malformed(std::string_view url) {
  if (url.empty()) return "an empty address";
  if (url.size() > kMaxLength)
    return "an address longer than " + std::to_string(kMaxLength) + " characters";
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return "a control character or space in the address";
  }
  if (SchemeOf(url).empty()) return "an address without a scheme";
  return {};
}

std::vector<std::string> UrlGuard::Allow(const std::vector<std::string>& addresses) {
  // The old set goes even when every new address turns out malformed.
  allowed_.clear();
  std::vector<std::string> problems;
  for (const std::string& address : addresses) {
    if (std::string why = Malformed(address); !why.empty())
      problems.push_back(why + ": " + Printable(address));
    else
      allowed_.insert(address);
  }
  return problems;
}

std::string UrlGuard::Refusal(std::string_view url) const {
  if (std::string why = Malformed(url); !why.empty()) return why;
  // Whole-address match: a near-miss host, an added path or query or a
  // different case is another address.
  if (allowed_.find(url) == allowed_.end()) return "not an address of the build settings";
  return {};
}

}  // namespace engine
