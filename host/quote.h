// Quoting outside text in messages: cut short and with control characters
// replaced, so a hostile argument or a binary file cannot garble the line.
#pragma once

#include <string>
#include <string_view>

namespace host {

inline std::string Quote(std::string_view text) {
  constexpr size_t kMax = 40;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kMax) out += "...";
  out += "'";
  return out;
}

}  // namespace host
