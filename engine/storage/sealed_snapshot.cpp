#include "engine/storage/sealed_snapshot.h"

#include <sodium.h>

#include <string>

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

StoreKeyResult ParseStoreKey(std::string_view hex) {
  StoreKeyResult result;
  if (hex.size() != 64) {
    result.error = "store key must be 64 hex digits, got " + std::to_string(hex.size()) +
                   " characters";
    return result;
  }
  StoreKey key{};
  for (std::size_t i = 0; i < 64; ++i) {
    int digit = HexDigit(hex[i]);
    if (digit < 0) {
      result.error = "store key has a non-hex character at position " + std::to_string(i);
      sodium_memzero(key.data(), key.size());
      return result;
    }
    key[i / 2] = static_cast<std::uint8_t>(key[i / 2] << 4 | digit);
  }
  result.key = key;
  sodium_memzero(key.data(), key.size());
  return result;
}

}  // namespace engine
