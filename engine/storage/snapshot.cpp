/*
 * Converts the preference map to a flat byte string and back. Encode writes an entry count, then
 * for each entry a kind byte, a key length, the key and its payload, in the map's sorted order.
 * Decode reads the same layout through Reader, which tracks the position, and checks counts and
 * lengths against their caps and the bytes left. When any check in Decode fails it returns no map
 * at all, so its caller never sees part of a snapshot.
 */
#include "engine/storage/snapshot.h"

#include <bit>
#include <type_traits>

namespace engine::snapshot {
namespace {

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first, whatever the machine's byte order: 258 goes out as 2, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Reads fixed-width fields off the front of a span; every read is checked.
class Reader {
 public:
  // Keeps a view and not a copy, so the bytes must outlive the Reader.
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - pos_; }

  bool U8(std::uint8_t& v) {
    if (left() < 1) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool U16(std::uint16_t& v) {
    // As in the other reads, coming up short leaves both pos_ and the output untouched.
    if (left() < 2) return false;
    v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    // Widening first keeps the shift by 24 unsigned, so a top byte of 0x80 or more does not land
    // in an int's sign bit.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Bytes(std::size_t n, std::string& out) {
    if (left() < n) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Copies the bits and not the number, so Decode gets back the same float, negative zero included.
std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace

bool Encode(const Values& values, std::vector<std::uint8_t>& out, std::string& error,
            std::size_t maxBytes) {
  out.clear();
  if (values.size() > kMaxEntries) {
    error = "too many entries (" + std::to_string(values.size()) + ", at most " +
            std::to_string(kMaxEntries) + ")";
    return false;
  }
  PutU32(out, static_cast<std::uint32_t>(values.size()));
  for (const auto& [key, value] : values) {
    // Both length checks come before the casts to fixed-width fields, which would drop the high
    // bits of an oversized length without notice.
    if (key.size() > kMaxKeyLength) {
      error = "key longer than " + std::to_string(kMaxKeyLength) + " bytes";
      return false;
    }
    const auto* array = std::get_if<std::vector<int>>(&value);
    if (array && array->size() > kMaxArrayLength) {
      error = "array \"" + key + "\" longer than " + std::to_string(kMaxArrayLength);
      return false;
    }
    if (std::holds_alternative<int>(value)) {
      PutU8(out, static_cast<std::uint8_t>(Kind::kInt));
    } else if (array) {
      PutU8(out, static_cast<std::uint8_t>(Kind::kIntArray));
    } else {
      PutU8(out, static_cast<std::uint8_t>(Kind::kColor));
    }
    PutU16(out, static_cast<std::uint16_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    if (const int* i = std::get_if<int>(&value)) {
      // A negative int goes out as its two's complement bits: -1 becomes 0xffffffff, which Decode
      // casts back to -1.
      PutU32(out, static_cast<std::uint32_t>(*i));
    } else if (array) {
      PutU32(out, static_cast<std::uint32_t>(array->size()));
      for (int v : *array) PutU32(out, static_cast<std::uint32_t>(v));
    } else {
      const Color& c = std::get<Color>(value);
      for (float f : {c.r, c.g, c.b, c.a}) PutU32(out, FloatBits(f));
    }
    // Checked after each entry, so the buffer overshoots the limit by no more than one entry
    // before the work stops.
    if (out.size() > maxBytes) {
      error = "snapshot larger than " + std::to_string(maxBytes) + " bytes";
      out.clear();
      return false;
    }
  }
  return true;
}

std::optional<Values> Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  auto fail = [&](std::string why) -> std::optional<Values> {
    error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() > kMaxFileBytes) return fail("snapshot larger than the file cap");
  Reader in(bytes);
  std::uint32_t count = 0;
  if (!in.U32(count)) return fail("snapshot shorter than its entry count");
  if (count > kMaxEntries) return fail("entry count " + std::to_string(count) + " over the cap");
  // The smallest entry (an int under an empty key) is 7 bytes; a count the
  // bytes cannot hold is rejected before any work.
  if (count > in.left() / 7) return fail("entry count larger than the bytes left");

  Values values;
  std::string key, previous;
  for (std::uint32_t e = 0; e < count; ++e) {
    const std::string where = "entry " + std::to_string(e) + ": ";
    std::uint8_t kind = 0;
    std::uint16_t keyLength = 0;
    if (!in.U8(kind) || !in.U16(keyLength)) return fail(where + "truncated header");
    if (keyLength > kMaxKeyLength) return fail(where + "key length over the cap");
    if (!in.Bytes(keyLength, key)) return fail(where + "key runs past the end");
    // Encode walks a sorted map, so its keys strictly ascend. Holding input to that rejects
    // duplicates and makes the end of the map the right hint for the insert below.
    if (e > 0 && !(previous < key)) return fail(where + "keys out of order or repeated");

    PreferenceStore::Value value;
    switch (static_cast<Kind>(kind)) {
      case Kind::kInt: {
        std::uint32_t v = 0;
        if (!in.U32(v)) return fail(where + "int runs past the end");
        value = static_cast<int>(v);
        break;
      }
      case Kind::kIntArray: {
        std::uint32_t length = 0;
        if (!in.U32(length)) return fail(where + "array length runs past the end");
        if (length > kMaxArrayLength) return fail(where + "array length over the cap");
        // Dividing avoids the overflow that length * 4 could meet in 32 bits. The check precedes
        // the allocation, so a false length cannot claim memory the input does not back.
        if (length > in.left() / 4) return fail(where + "array runs past the end");
        std::vector<int> array(length);
        for (auto& v : array) {
          std::uint32_t raw = 0;
          in.U32(raw);  // cannot fail: the length was checked against the bytes left
          v = static_cast<int>(raw);
        }
        value = std::move(array);
        break;
      }
      case Kind::kColor: {
        std::uint32_t raw[4] = {};
        for (auto& r : raw) {
          if (!in.U32(r)) return fail(where + "colour runs past the end");
        }
        value = Color{std::bit_cast<float>(raw[0]), std::bit_cast<float>(raw[1]),
                      std::bit_cast<float>(raw[2]), std::bit_cast<float>(raw[3])};
        break;
      }
      default:
        return fail(where + "unknown kind " + std::to_string(kind));
    }
    // The key is copied and not moved, since it becomes previous for the next entry's order check.
    values.emplace_hint(values.end(), key, std::move(value));
    previous.swap(key);
  }
  // Leftover bytes mean the count and the contents disagree, so the whole snapshot is refused.
  if (in.left() != 0) return fail(std::to_string(in.left()) + " bytes after the last entry");
  return values;
}

}  // namespace engine::snapshot
