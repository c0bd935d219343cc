#include "game/replay/watch_link.h"

#include <array>
#include <cstdint>

namespace game::replay {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<int8_t, 256> ReverseAlphabet() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return values;
}
constexpr std::array<int8_t, 256> kValues = ReverseAlphabet();
}  // namespace

std::string Base64Url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int count = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += kAlphabet[(bits >> count) & 63];
    }
  }
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
  return out;
}

bool FromBase64Url(std::string_view text, std::string& out) {
  out.clear();
  // One character alone carries less than a byte: no encoder makes that.
  if (text.size() % 4 == 1) return false;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const int v = kValues[static_cast<uint8_t>(c)];
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return true;
}

std::string LinkFragment(const Replay& replay) {
  return std::string(kLinkPrefix) + Base64Url(Encode(replay));
}

bool FromLinkFragment(std::string_view fragment, Replay& out, std::string& error) {
  if (fragment.starts_with(kLinkPrefix)) fragment.remove_prefix(kLinkPrefix.size());
  std::string bytes;
  if (fragment.empty() || !FromBase64Url(fragment, bytes)) {
    error = "the link is not a replay's (it has characters a replay's link never has)";
    return false;
  }
  if (!Decode(bytes, out, error)) {
    error = "the link's replay is damaged: " + error;
    return false;
  }
  return true;
}

}  // namespace game::replay
