// The snapshot encoding, the seal around it and the key parser, without files.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "engine/storage/sealed_snapshot.h"
#include "engine/storage/snapshot.h"

namespace {

using engine::Color;
using engine::StoreKey;
using engine::snapshot::Values;
using Bytes = std::vector<std::uint8_t>;

// Dereferences the result unchecked, so it is only for literals known to be 64 hex digits.
StoreKey KeyOf(std::string_view hex) { return *engine::ParseStoreKey(hex).key; }
const StoreKey kKey = KeyOf("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Covers the three value kinds along with the limits of each: extreme integers, an empty key and
// one of the greatest length, an empty array and a full one, and floats that a careless conversion
// would change. There is no NaN, since it never equals itself and would break the comparison after
// a round trip.
Values Sample() {
  Values v;
  v["best"] = 57;
  v["min"] = INT_MIN;
  v["max"] = INT_MAX;
  v[""] = -1;
  v[std::string(engine::snapshot::kMaxKeyLength, 'k')] = 3;
  v["empty"] = std::vector<int>{};
  v["owned"] = std::vector<int>{1, 0, -7, INT_MAX};
  v["long"] = std::vector<int>(engine::snapshot::kMaxArrayLength, 9);
  v["theme"] = Color{0.25f, -0.0f, std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::denorm_min()};
  return v;
}

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value; after a failure
// the caller carries on with whatever is in the buffer.
Bytes Encoded(const Values& v) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(engine::snapshot::Encode(v, out, error)) << error;
  return out;
}

TEST(Snapshot, RoundTripKeepsEveryKindAndEdgeValue) {
  const Values in = Sample();
  std::string error;
  auto out = engine::snapshot::Decode(Encoded(in), error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(*out, in);
  // -0.0 == 0.0 as floats; the sign must survive too.
  EXPECT_TRUE(std::signbit(std::get<Color>(out->at("theme")).g));
}

TEST(Snapshot, EncodeRefusesWhatDecodeWouldReject) {
  struct Case {
    const char* name;
    Values values;
    // SIZE_MAX keeps the byte limit out of the way of the cases that test another cap. The last
    // case sets 64, far below the 400 bytes its 100 integers need.
    std::size_t maxBytes;
  };
  Values tooMany;
  // The loop includes kMaxEntries itself, which makes one entry too many.
  for (std::size_t i = 0; i <= engine::snapshot::kMaxEntries; ++i) tooMany[std::to_string(i)] = 0;
  const Case cases[] = {
      {"key too long", {{std::string(engine::snapshot::kMaxKeyLength + 1, 'k'), 1}}, SIZE_MAX},
      {"array too long", {{"a", std::vector<int>(engine::snapshot::kMaxArrayLength + 1)}}, SIZE_MAX},
      {"too many entries", tooMany, SIZE_MAX},
      {"over the byte limit", {{"a", std::vector<int>(100)}}, 64},
  };
  for (const Case& c : cases) {
    Bytes out;
    std::string error;
    EXPECT_FALSE(engine::snapshot::Encode(c.values, out, error, c.maxBytes)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(Snapshot, DecodeRejectsEveryTruncationAndTrailingBytes) {
  Values small{{"a", 1}, {"b", std::vector<int>{2, 3}}, {"c", Color{}}};
  const Bytes full = Encoded(small);
  // Starts at length 0, so empty input must be refused as well.
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::string error;
    EXPECT_FALSE(engine::snapshot::Decode(std::span(full.data(), n), error)) << "length " << n;
  }
  Bytes longer = full;
  // A single extra zero byte is enough: the decoder must account for the whole input.
  longer.push_back(0);
  std::string error;
  EXPECT_FALSE(engine::snapshot::Decode(longer, error));
}

// Hand-built inputs whose length fields lie; none may be trusted.
TEST(Snapshot, DecodeRejectsHostileFields) {
  // Lowest byte first: 4097 is 0x1001 and becomes 1, 16, 0, 0.
  auto u32 = [](std::uint32_t v) {
    return Bytes{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
  };
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // A whole entry in eight bytes: kind 1, a two-byte key length of 1, the key 'a' and the
  // four-byte value 5.
  const Bytes intA = {1, 1, 0, 'a', 5, 0, 0, 0};
  const Bytes intB = {1, 1, 0, 'b', 5, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Some cases lie about a length that the data cannot fill. The over-long key and the capped
  // array supply all the bytes they claim, so running out of input cannot be what rejects them.
  // The last entries break the key order: keys must strictly ascend, which rules out repeats too.
  const Case cases[] = {
      {"huge entry count", cat({u32(0xFFFFFFFF), intA})},
      {"count above the cap with bytes to match", cat({u32(4097), Bytes(4097 * 8, 0)})},
      {"count larger than the bytes", cat({u32(3), intA})},
      {"key length 0xFFFF", cat({u32(1), {1, 0xFF, 0xFF}, Bytes(16, 'k')})},
      {"key length over the cap", cat({u32(1), {1, 1, 1}, Bytes(257, 'k'), u32(0)})},
      {"huge array length", cat({u32(1), {2, 1, 0, 'a'}, u32(0xFFFFFFFF), u32(1)})},
      {"array over the cap with bytes to match", cat({u32(1), {2, 1, 0, 'a'}, u32(4097), Bytes(4097 * 4, 0)})},
      {"array longer than the bytes", cat({u32(1), {2, 1, 0, 'a'}, u32(3), u32(1)})},
      {"short colour", cat({u32(1), {3, 1, 0, 'a'}, u32(0), u32(0), u32(0)})},
      {"unknown kind 0", cat({u32(1), {0, 1, 0, 'a'}, u32(0)})},
      {"unknown kind 4", cat({u32(1), {4, 1, 0, 'a'}, u32(0)})},
      {"repeated key", cat({u32(2), intA, intA})},
      {"keys out of order", cat({u32(2), intB, intA})},
      {"over the file cap", Bytes(engine::snapshot::kMaxFileBytes + 1, 0)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::snapshot::Decode(c.bytes, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  // The same two entries in the right order decode, so the refusals above do not come from a
  // mistake in how the bytes were built.
  EXPECT_TRUE(engine::snapshot::Decode(cat({u32(2), intA, intB}), error)) << error;
}

// Whatever decodes must be what encodes back to the same bytes: a decoder
// that misreads a field would not round-trip.
TEST(Snapshot, MutatedInputsEitherFailOrDecodeFaithfully) {
  Values v{{"a", 1}, {"bb", std::vector<int>{2, 3, 4}}, {"c", Color{0.5f, 1, 0, 1}}};
  const Bytes base = Encoded(v);
  // The fixed seed makes each run try the same mutations, so a failure can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 20000; ++round) {
    Bytes m = base;
    int edits = 1 + int(rng() % 4);
    // Edits may hit the same byte twice or write the value already there, so some rounds leave the
    // input valid.
    for (int e = 0; e < edits; ++e) m[rng() % m.size()] = std::uint8_t(rng());
    // About a quarter of the rounds also cut the data to a length from zero up to its full size;
    // it never grows.
    if (rng() % 4 == 0) m.resize(rng() % (m.size() + 1));
    std::string error;
    if (auto decoded = engine::snapshot::Decode(m, error)) {
      // Compares bytes, not values: a mutated colour may hold a NaN, which would not equal itself.
      EXPECT_EQ(Encoded(*decoded), m);
    }
  }
}

TEST(Seal, RoundTripUsesAFreshNonceEachTime) {
  const Bytes plain = Encoded(Sample());
  Bytes first, second;
  std::string error;
  ASSERT_TRUE(engine::seal::Seal(kKey, 42, plain, first, error)) << error;
  // Same key, generation and content as the first call, so only the nonce can make the two results
  // differ.
  ASSERT_TRUE(engine::seal::Seal(kKey, 42, plain, second, error)) << error;
  EXPECT_EQ(first.size(), plain.size() + engine::seal::kOverheadBytes);
  EXPECT_NE(first, second);
  for (const Bytes* sealed : {&first, &second}) {
    auto opened = engine::seal::Unseal(kKey, *sealed, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->generation, 42u);
    EXPECT_EQ(opened->plain, plain);
  }
}

// Every bit is covered: header by the associated data, the rest by the tag.
TEST(Seal, AnyFlippedBitTruncationOrOtherKeyFails) {
  const Bytes plain = Encoded({{"a", 1}});
  Bytes sealed;
  std::string error;
  // An ASSERT, because on an empty result the loops below would check nothing and pass.
  ASSERT_TRUE(engine::seal::Seal(kKey, 7, plain, sealed, error));
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes m = sealed;
      m[i] ^= std::uint8_t(1 << bit);
      EXPECT_FALSE(engine::seal::Unseal(kKey, m, error)) << "byte " << i << " bit " << bit;
    }
  }
  for (std::size_t n = 0; n < sealed.size(); ++n) {
    EXPECT_FALSE(engine::seal::Unseal(kKey, std::span(sealed.data(), n), error)) << "length " << n;
  }
  StoreKey other = kKey;
  // Changes one bit in the last of the 32 key bytes, so a key compared or used only in part would
  // be noticed.
  other[31] ^= 1;
  EXPECT_FALSE(engine::seal::Unseal(other, sealed, error));
  EXPECT_NE(error.find("authentication"), std::string::npos) << error;
}

TEST(StoreKeyParse, AcceptsExactly64HexDigits) {
  const std::string lower = "00ff10aa" + std::string(56, '0');
  // Eight digits plus 56 zeros make 64, two for each byte, so byte 3 comes from the digits "aa".
  auto parsed = engine::ParseStoreKey(lower);
  ASSERT_TRUE(parsed.key) << parsed.error;
  EXPECT_EQ((*parsed.key)[0], 0x00);
  EXPECT_EQ((*parsed.key)[1], 0xff);
  EXPECT_EQ((*parsed.key)[3], 0xaa);
  auto upper = engine::ParseStoreKey("00FF10AA" + std::string(56, '0'));
  ASSERT_TRUE(upper.key);
  EXPECT_EQ(*upper.key, *parsed.key);

  struct Case {
    std::string text;
    // A wrong length is reported with the count received, a bad character with its position
    // counted from zero.
    const char* errorPart;
  };
  const std::string ok(64, 'a');
  // The bad-character cases are all 64 long, so they get past the length check: append(ok, 2)
  // copies ok from index 2, giving "0x" and 62 digits, with the 'x' at position 1. The space and
  // the newline must be refused, not trimmed.
  const Case bad[] = {
      {"", "got 0"},
      {ok.substr(1), "got 63"},
      {ok + "a", "got 65"},
      {std::string("0x").append(ok, 2), "position 1"},
      {ok.substr(0, 63) + "g", "position 63"},
      {ok.substr(0, 63) + "\n", "position 63"},
      {std::string(" ").append(ok, 1), "position 0"},
  };
  for (const Case& c : bad) {
    auto r = engine::ParseStoreKey(c.text);
    EXPECT_FALSE(r.key) << c.text;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.text << ": " << r.error;
  }
}

}  // namespace
