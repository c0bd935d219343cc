// A replay's bytes: what is written reads back the same, and damaged,
// truncated or foreign bytes are refused with one line, never a crash or a
// huge allocation.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/replay/replay.h"

namespace game::testing {
namespace {

Replay Sample() {
  Replay r;
  r.trackSeed = 0x0123456789ABCDEFull;
  r.playSeed = 0xFEDCBA9876543210ull;
  r.start = {.theme = 3,
             .activeBall = 25,
             .activeFloor = 2,
             .tutorialDone = true,
             .gemCount = 1200,
             .bestScore = 88,
             .roundsPlayed = 40,
             .unlockedItems = 7,
             .preparedDuring = true};
  for (int i = 0; i < 500; ++i) r.frameTicks.push_back(24);
  for (int i = 0; i < 40; ++i) r.frameTicks.push_back(static_cast<uint8_t>(i % 2 ? 10 : 144));
  r.frameTicks.push_back(0);
  r.events = {{0, kReplayRelease},
              {90, kReplayRelease | kReplayStartDuring},
              {130, kReplayPress},
              {131, kReplayRelease},
              {540, kReplayPress}};
  r.result = {.points = 17,
              .gems = 2,
              .end = ReplayEnd::RolledOff,
              .frames = static_cast<uint32_t>(r.frameTicks.size()),
              .seconds = 8.25f};
  return r;
}

// Sets the CRC again after an edit, so the fields themselves are checked.
void Reseal(std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i + 4 < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int k = 0; k < 4; ++k) bytes[bytes.size() - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
}

void SetSeconds(std::vector<uint8_t>& bytes, size_t at, float seconds) {
  const auto bits = std::bit_cast<uint32_t>(seconds);
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(bits >> (8 * k));
}

void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& why) {
  std::string error;
  EXPECT_FALSE(DecodeReplay(bytes, &error));
  EXPECT_NE(error.find(why), std::string::npos) << "\"" << error << "\"";
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(ReplayFormat, ReadsBackWhatItWrote) {
  const Replay replay = Sample();
  const std::vector<uint8_t> bytes = EncodeReplay(replay);
  std::string error;
  const auto back = DecodeReplay(bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, replay);
  // Steady frames take one run: 541 frames and five presses in a few dozen bytes.
  EXPECT_LT(bytes.size(), 200u);

  Replay empty;
  empty.version = "0.9-web";
  empty.platform = ReplayPlatform::Web;
  empty.result.end = ReplayEnd::Missed;
  const auto none = DecodeReplay(EncodeReplay(empty), &error);
  ASSERT_TRUE(none) << error;
  EXPECT_EQ(*none, empty);
  EXPECT_FALSE(MadeByThisBuild(*none));
  EXPECT_TRUE(MadeByThisBuild(replay));
}

TEST(ReplayFormat, RefusesDamagedTruncatedAndForeignBytes) {
  const std::vector<uint8_t> good = EncodeReplay(Sample());
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> edit;
    const char* why;
  };
  // Offsets: magic 0..3, format 4, length 5..8, version length 9, version 10..12,
  // platform 13, seeds 14..29, start from 30.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "does not start as one"},
      {"a PNG", [](auto& b) { b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; },
       "does not start as one"},
      {"text", [](auto& b) { b.assign(b.size(), 'x'); }, "does not start as one"},
      {"a later format", [](auto& b) { b[4] = 2; }, "format 2, this game reads 1"},
      {"only the header", [](auto& b) { b.resize(9); }, "cut short"},
      {"its last byte gone", [](auto& b) { b.pop_back(); }, "cut short"},
      {"a byte after it", [](auto& b) { b.push_back(0); }, "bytes after its end"},
      {"a flipped bit in a seed", [](auto& b) { b[20] ^= 0x10; }, "checksum"},
      {"a flipped bit in the frames", [](auto& b) { b[b.size() - 12] ^= 1; }, "checksum"},
      {"an unknown platform",
       [](auto& b) {
         b[13] = 7;
         Reseal(b);
       },
       "unknown platform"},
      {"a version too long to be one",
       [](auto& b) {
         b[9] = 0x7F;
         Reseal(b);
       },
       "bad game version"},
      {"an end that is none",
       [](auto& b) {
         // The end's byte: after the start's eight fields in nine bytes
         // (1200 gems take two) and the points and gems.
         b[30 + 9 + 2] = 9;
         Reseal(b);
       },
       "bad result"},
      // The seconds' four bytes follow the end's byte and the frame count
      // (541 frames take two).
      {"seconds that are not a number",
       [](auto& b) {
         SetSeconds(b, 44, std::numeric_limits<float>::quiet_NaN());
         Reseal(b);
       },
       "bad result"},
      {"seconds before the round began",
       [](auto& b) {
         SetSeconds(b, 44, -1.0f);
         Reseal(b);
       },
       "bad result"},
      {"a length that claims more",
       [](auto& b) {
         b[5] = 0xFF;
         b[6] = 0xFF;
       },
       "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.edit(bytes);
    ExpectRefused(bytes, c.why);
  }
}

TEST(ReplayFormat, EveryCutAndEveryFlippedByteIsRefused) {
  const std::vector<uint8_t> good = EncodeReplay(Sample());
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    std::string error;
    EXPECT_FALSE(DecodeReplay(cut, &error)) << n << " bytes";
    EXPECT_FALSE(error.empty());
  }
  for (size_t i = 0; i < good.size(); ++i) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> bytes = good;
      bytes[i] ^= flip;
      std::string error;
      EXPECT_FALSE(DecodeReplay(bytes, &error)) << "byte " << i;
    }
  }
}

// With its checksum made right again, a damaged count still cannot make
// the decoder reserve more than the bytes could hold, nor index past the
// frames.
TEST(ReplayFormat, DamagedFieldsUnderAGoodChecksumAreRefused) {
  const std::vector<uint8_t> good = EncodeReplay(Sample());
  std::string error;
  int refused = 0;
  for (size_t i = 9; i + 4 < good.size(); ++i) {
    for (uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<uint8_t> bytes = good;
      if (bytes[i] == value) continue;
      bytes[i] = value;
      Reseal(bytes);
      const auto decoded = DecodeReplay(bytes, &error);
      if (!decoded) {
        ++refused;
        continue;
      }
      // What still decodes is a consistent replay.
      EXPECT_EQ(decoded->frameTicks.size(), decoded->result.frames) << "byte " << i;
      for (const ReplayEvent& e : decoded->events) EXPECT_LT(e.frame, decoded->result.frames);
      for (uint8_t t : decoded->frameTicks) EXPECT_LE(t, kMaxFrameTicks);
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace game::testing
