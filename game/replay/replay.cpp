// The replay's bytes. Little-endian throughout; counts and deltas are
// unsigned LEB128 varints so a round of a few thousand frames takes a few
// hundred bytes:
//   "TRRP"  magic
//   u8      format version
//   u32     length of everything after this field, up to the CRC
//   str     game version (varint length, bytes)
//   u8      platform
//   u64     track seed, u64 play seed
//   start:  varint theme, ball, floor, flags (tutorial done, prepared during),
//           gems, best, rounds, unlocked
//   result: varint points, gems, u8 end, varint frames, u32 seconds' bits
//   frames: varint runs, then per run varint count and u8 ticks
//   events: varint count, then per event varint frame delta and u8 input
//   u32     CRC-32 of every byte before it
#include "game/replay/replay.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace game {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'T', 'R', 'R', 'P'};
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = kMagic.size() + 1 + 4;
constexpr std::size_t kMaxVersionBytes = 64;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

class Writer {
 public:
  void Byte(std::uint8_t b) { out.push_back(b); }
  void Fixed(std::uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  // Counters are never below zero in play; a negative one is kept as zero.
  void Count(int v) { Varint(v > 0 ? static_cast<std::uint64_t>(v) : 0); }
  std::vector<std::uint8_t> out;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Byte(std::uint8_t& b) {
    if (at_ >= bytes_.size()) return false;
    b = bytes_[at_++];
    return true;
  }
  bool Fixed(std::uint64_t& v, int bytes) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(bytes)) return false;
    v = 0;
    for (int k = 0; k < bytes; ++k) v |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * k);
    return true;
  }
  bool Varint(std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;  // longer than any 64-bit number
  }
  // A varint that must fit `limit`.
  bool Bounded(std::uint64_t limit, std::uint64_t& v) { return Varint(v) && v <= limit; }
  bool Count(int& v) {
    std::uint64_t u;
    if (!Bounded(0x7FFFFFFF, u)) return false;
    v = static_cast<int>(u);
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }
  std::span<const std::uint8_t> Take(std::size_t n) {
    auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

ReplayPlatform ThisReplayPlatform() {
#ifdef __EMSCRIPTEN__
  return ReplayPlatform::Web;
#else
  return ReplayPlatform::Native;
#endif
}

const char* ReplayPlatformName(ReplayPlatform platform) {
  return platform == ReplayPlatform::Web ? "web" : "native";
}

const char* ReplayEndName(ReplayEnd end) {
  return end == ReplayEnd::RolledOff ? "rolledOff" : "missed";
}

bool MadeByThisBuild(const Replay& replay) {
  return replay.version == kGameVersion && replay.platform == ThisReplayPlatform();
}

std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
  Writer w;
  w.out.reserve(256 + replay.events.size() * 3 + replay.frameTicks.size() / 8);
  w.out.insert(w.out.end(), kMagic.begin(), kMagic.end());
  w.Byte(kFormatVersion);
  w.Fixed(0, 4);  // the length, filled in below
  const std::size_t version = std::min(replay.version.size(), kMaxVersionBytes);
  w.Varint(version);
  w.out.insert(w.out.end(), replay.version.begin(), replay.version.begin() + version);
  w.Byte(static_cast<std::uint8_t>(replay.platform));
  w.Fixed(replay.trackSeed, 8);
  w.Fixed(replay.playSeed, 8);

  const ReplayStart& s = replay.start;
  w.Count(s.theme);
  w.Count(s.activeBall);
  w.Count(s.activeFloor);
  w.Byte(static_cast<std::uint8_t>((s.tutorialDone ? 1 : 0) | (s.preparedDuring ? 2 : 0)));
  w.Count(s.gemCount);
  w.Count(s.bestScore);
  w.Count(s.roundsPlayed);
  w.Count(s.unlockedItems);

  const ReplayResult& r = replay.result;
  w.Count(r.points);
  w.Count(r.gems);
  w.Byte(static_cast<std::uint8_t>(r.end));
  w.Varint(r.frames);
  w.Fixed(std::bit_cast<std::uint32_t>(r.seconds), 4);

  const auto& ticks = replay.frameTicks;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < ticks.size(); ++i) runs += i == 0 || ticks[i] != ticks[i - 1];
  w.Varint(runs);
  for (std::size_t i = 0; i < ticks.size();) {
    std::size_t j = i;
    while (j < ticks.size() && ticks[j] == ticks[i]) ++j;
    w.Varint(j - i);
    w.Byte(ticks[i]);
    i = j;
  }

  w.Varint(replay.events.size());
  std::uint32_t previous = 0;
  for (const ReplayEvent& e : replay.events) {
    w.Varint(e.frame - previous);
    w.Byte(e.input);
    previous = e.frame;
  }

  const std::uint64_t length = w.out.size() - kHeaderBytes;
  for (int k = 0; k < 4; ++k) {
    w.out[kMagic.size() + 1 + k] = static_cast<std::uint8_t>(length >> (8 * k));
  }
  w.Fixed(Crc32(w.out), 4);
  return std::move(w.out);
}

std::optional<Replay> DecodeReplay(std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<Replay> {
    if (error) *error = std::string("not a replay: ") + why;
    return std::nullopt;
  };
  if (bytes.size() > kMaxReplayBytes) return fail("too large");
  if (bytes.size() < kMagic.size() ||
      std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    return fail("it does not start as one");
  }
  if (bytes.size() < kHeaderBytes + 4) return fail("cut short");
  if (bytes[kMagic.size()] != kFormatVersion) {
    if (error) {
      *error = "not a replay this game can read: format " + std::to_string(bytes[kMagic.size()]) +
               ", this game reads " + std::to_string(kFormatVersion);
    }
    return std::nullopt;
  }
  std::uint64_t length = 0;
  for (int k = 0; k < 4; ++k) {
    length |= static_cast<std::uint64_t>(bytes[kMagic.size() + 1 + k]) << (8 * k);
  }
  if (bytes.size() < kHeaderBytes + length + 4) return fail("cut short");
  if (bytes.size() > kHeaderBytes + length + 4) return fail("bytes after its end");
  const auto body = bytes.first(kHeaderBytes + length);
  std::uint32_t stored = 0;
  for (int k = 0; k < 4; ++k)
    stored |= static_cast<std::uint32_t>(bytes[body.size() + k]) << (8 * k);
  if (Crc32(body) != stored) return fail("damaged (its checksum does not match)");

  Reader in(body.subspan(kHeaderBytes));
  Replay replay;
  auto bad = [&](const char* field) { return fail(field); };
  std::uint64_t v = 0;
  if (!in.Bounded(kMaxVersionBytes, v) || in.left() < v) return bad("a bad game version");
  auto version = in.Take(v);
  replay.version.assign(version.begin(), version.end());
  std::uint8_t b = 0;
  if (!in.Byte(b) || b > 1) return bad("an unknown platform");
  replay.platform = static_cast<ReplayPlatform>(b);
  if (!in.Fixed(replay.trackSeed, 8) || !in.Fixed(replay.playSeed, 8)) return bad("cut short");

  ReplayStart& s = replay.start;
  if (!in.Count(s.theme) || !in.Count(s.activeBall) || !in.Count(s.activeFloor) || !in.Byte(b) ||
      b > 3 || !in.Count(s.gemCount) || !in.Count(s.bestScore) || !in.Count(s.roundsPlayed) ||
      !in.Count(s.unlockedItems)) {
    return bad("a bad start");
  }
  s.tutorialDone = b & 1;
  s.preparedDuring = b & 2;

  ReplayResult& r = replay.result;
  std::uint64_t seconds = 0;
  if (!in.Count(r.points) || !in.Count(r.gems) || !in.Byte(b) || b < 1 || b > 2 ||
      !in.Bounded(kMaxReplayFrames, v) || !in.Fixed(seconds, 4)) {
    return bad("a bad result");
  }
  r.end = static_cast<ReplayEnd>(b);
  r.frames = static_cast<std::uint32_t>(v);
  r.seconds = std::bit_cast<float>(static_cast<std::uint32_t>(seconds));
  // Compared with the round played again and printed: a number, and not
  // before the start.
  if (!std::isfinite(r.seconds) || r.seconds < 0) return bad("a bad result");

  // Every run takes two bytes at least, so no count can ask for more than
  // the bytes could hold: a damaged count cannot make a huge allocation.
  std::uint64_t runs = 0;
  if (!in.Bounded(in.left() / 2, runs)) return bad("bad frame times");
  for (std::uint64_t k = 0; k < runs; ++k) {
    std::uint64_t count = 0;
    if (!in.Varint(count) || count == 0 || !in.Byte(b) || b > kMaxFrameTicks ||
        replay.frameTicks.size() + count > r.frames) {
      return bad("bad frame times");
    }
    replay.frameTicks.insert(replay.frameTicks.end(), count, b);
  }
  if (replay.frameTicks.size() != r.frames) return bad("bad frame times");

  std::uint64_t events = 0;
  if (!in.Bounded(in.left() / 2, events)) return bad("bad events");
  replay.events.reserve(events);
  std::uint64_t frame = 0;
  for (std::uint64_t k = 0; k < events; ++k) {
    if (!in.Varint(v) || (k > 0 && v == 0) || !in.Byte(b) || b == 0 || (b & ~kReplayInputMask)) {
      return bad("bad events");
    }
    frame += v;
    if (frame >= r.frames) return bad("bad events");
    replay.events.push_back({static_cast<std::uint32_t>(frame), b});
  }
  if (in.left() != 0) return bad("bytes after its end");
  return replay;
}

}  // namespace game
