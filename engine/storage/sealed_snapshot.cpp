/*
 * Turns hex text into a store key, and packs a snapshot with its generation into one authenticated
 * buffer or unpacks it again. Seal lays out header, nonce and ciphertext in that order. Unseal
 * checks length, magic, version and flags before it runs the cipher, and hands back plaintext and
 * generation only once the tag has passed. Both need Ready to be true and report failure through
 * error.
 */
#include "engine/storage/sealed_snapshot.h"

#include <cstring>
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
      // The digits parsed so far are already key material, so this path wipes the local copy too.
      seal::cipher::Wipe(key.data(), key.size());
      return result;
    }
    // Two digits fill a byte, high half first: for "a7" the byte is 0x0a after the first digit and
    // 0xa7 after the second.
    key[i / 2] = static_cast<std::uint8_t>(key[i / 2] << 4 | digit);
  }
  result.key = key;
  seal::cipher::Wipe(key.data(), key.size());
  return result;
}

namespace seal {
namespace {

void WriteHeader(std::uint8_t* h, std::uint64_t generation) {
  std::memcpy(h, kMagic, 4);
  h[4] = static_cast<std::uint8_t>(kFormatVersion);
  h[5] = static_cast<std::uint8_t>(kFormatVersion >> 8);
  h[6] = h[7] = 0;
  // Lowest byte first: generation 258 is stored as 2, 1 and then six zeros.
  for (int i = 0; i < 8; ++i) h[8 + i] = static_cast<std::uint8_t>(generation >> (8 * i));
}

}  // namespace

bool Ready() { return cipher::Ready(); }

bool Seal(const StoreKey& key, std::uint64_t generation, std::span<const std::uint8_t> plain,
          std::vector<std::uint8_t>& out, std::string& error) {
  if (!Ready()) {
    error = "the cipher failed to start";
    return false;
  }
  // The pointers are taken only after this resize, which may move the buffer; for the same reason
  // plain must not view out.
  out.resize(kOverheadBytes + plain.size());
  std::uint8_t* header = out.data();
  std::uint8_t* nonce = header + kHeaderBytes;
  std::uint8_t* sealed = nonce + kNonceBytes;
  // The header has to be complete before Encrypt, which authenticates it.
  WriteHeader(header, generation);
  cipher::RandomBytes(nonce, kNonceBytes);
  if (!cipher::Encrypt(sealed, plain.data(), plain.size(), header, kHeaderBytes, nonce, key)) {
    error = "the cipher could not seal";
    return false;
  }
  return true;
}

std::optional<Unsealed> Unseal(const StoreKey& key, std::span<const std::uint8_t> file,
                               std::string& error) {
  if (!Ready()) {
    error = "the cipher failed to start";
    return std::nullopt;
  }
  // This minimum of 56 bytes keeps the subtractions below from wrapping. A 60-byte file has 20
  // sealed bytes, which open to 4 of plaintext.
  if (file.size() < kOverheadBytes) {
    error = file.empty() ? "empty file" : "too short (" + std::to_string(file.size()) + " bytes)";
    return std::nullopt;
  }
  const std::uint8_t* header = file.data();
  if (std::memcmp(header, kMagic, 4) != 0) {
    error = "not a progress file (bad magic)";
    return std::nullopt;
  }
  const unsigned version = header[4] | header[5] << 8;
  if (version != kFormatVersion || header[6] != 0 || header[7] != 0) {
    error = "unsupported format version " + std::to_string(version);
    return std::nullopt;
  }
  Unsealed result;
  for (int i = 0; i < 8; ++i) result.generation |= std::uint64_t{header[8 + i]} << (8 * i);
  const std::uint8_t* nonce = header + kHeaderBytes;
  const std::uint8_t* sealed = nonce + kNonceBytes;
  const std::size_t sealedLength = file.size() - kHeaderBytes - kNonceBytes;
  result.plain.resize(sealedLength - kTagBytes);
  if (!cipher::Decrypt(result.plain.data(), sealed, sealedLength, header, kHeaderBytes, nonce, key)) {
    error = "authentication failed (damaged, tampered or a different key)";
    return std::nullopt;
  }
  return result;
}

}  // namespace seal
}  // namespace engine
