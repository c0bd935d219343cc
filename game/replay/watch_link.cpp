/*
 * Turns a replay's encoded bytes into URL-ready text behind a fixed prefix and back again. Both
 * directions use one bit accumulator: bytes go in and six-bit groups come out, or the reverse. The
 * way back checks length and characters first, and only then lets DecodeReplay judge the bytes.
 */
#include "game/replay/watch_link.h"

#include <array>
#include <cstdint>

namespace game {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverts kAlphabet, with -1 for characters outside it. The loop stops at 64, so the string's
// closing NUL stays invalid too.
constexpr std::array<int8_t, 256> ReverseAlphabet() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return values;
}
constexpr std::array<int8_t, 256> kValues = ReverseAlphabet();
}  // namespace

std::string Base64Url(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t b : bytes) {
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += kAlphabet[(bits >> count) & 63];
    }
  }
  // The leftover 2 or 4 bits are padded with zeros on the right: the single byte 0xFF gives 63,
  // then 48, hence "_w".
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
  return out;
}

bool FromBase64Url(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  // One character alone carries less than a byte: no encoder makes that.
  if (text.size() % 4 == 1) return false;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    // The cast keeps a negative char from indexing before the table.
    const int v = kValues[static_cast<uint8_t>(c)];
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
    }
  }
  return true;
}

std::string ReplayLinkFragment(const Replay& replay) {
  return std::string(kReplayLinkPrefix) + Base64Url(EncodeReplay(replay));
}

std::optional<Replay> ReplayFromLinkFragment(std::string_view fragment, std::string* error) {
  if (fragment.starts_with(kReplayLinkPrefix)) fragment.remove_prefix(kReplayLinkPrefix.size());
  std::vector<std::uint8_t> bytes;
  // A link longer than any replay's is not one; it is not decoded either.
  if (fragment.empty() || fragment.size() > kMaxReplayBytes / 3 * 4 + 4 ||
      !FromBase64Url(fragment, bytes)) {
    if (error) *error = "the link is not a replay's (it has characters a replay's link never has)";
    return std::nullopt;
  }
  // A local string collects the reason, so a null `error` never reaches DecodeReplay.
  std::string problem;
  auto replay = DecodeReplay(bytes, &problem);
  if (!replay && error) *error = "the link's replay is damaged: " + problem;
  return replay;
}

}  // namespace game
