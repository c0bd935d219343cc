// The preference snapshot: every value of a store as one byte string.
//
// Layout (all integers little-endian):
//   u32 entry count
//   per entry: u8 kind (1 int, 2 int array, 3 colour), u16 key length, key
//              bytes, then the payload: i32 | u32 count + count × i32 |
//              4 × f32 (r, g, b, a as IEEE bit patterns)
// Keys are strictly ascending, so one set of values has one encoding.
// The decoder checks every length against the bytes left and against the
// caps below before it reads or allocates, so any input is safe to hand it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/preference_store.h"

namespace engine::snapshot {

using Values = std::map<std::string, PreferenceStore::Value, std::less<>>;

inline constexpr std::size_t kMaxKeyLength = 256;
inline constexpr std::size_t kMaxArrayLength = 4096;
inline constexpr std::size_t kMaxEntries = 4096;
// Bound on the sealed file; the snapshot itself gets what the seal leaves.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

enum class Kind : std::uint8_t { kInt = 1, kIntArray = 2, kColor = 3 };

// Appends the encoding of `values` to `out` (cleared first). Returns false,
// with a reason in `error`, when a value exceeds a cap or the result would be
// larger than `maxBytes`.
bool Encode(const Values& values, std::vector<std::uint8_t>& out, std::string& error,
            std::size_t maxBytes = kMaxFileBytes);

// Parses a whole snapshot; trailing bytes, unknown kinds, duplicate or
// unordered keys and anything over a cap are errors.
std::optional<Values> Decode(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine::snapshot
