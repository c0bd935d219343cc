// Sealing a snapshot for disk: XChaCha20-Poly1305 (IETF) over the whole
// snapshot at once, with a fresh random nonce per seal. The header is bound
// to the ciphertext as associated data, so a forged generation or version
// fails authentication just as a flipped ciphertext bit does.
//
// File layout (integers little-endian):
//   0  4  magic "TRPS"
//   4  2  format version (1)
//   6  2  flags, must be 0
//   8  8  generation (u64)
//   16 24 nonce
//   40 .. ciphertext, its last 16 bytes the Poly1305 tag
// Bytes 0..15 are the associated data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The store's secret. It comes from the build's settings, never from code.
using StoreKey = std::array<std::uint8_t, 32>;

struct StoreKeyResult {
  std::optional<StoreKey> key;
  std::string error;  // set when key is empty
};

// Exactly 64 hex digits (either case), nothing else: no prefix, no spaces.
StoreKeyResult ParseStoreKey(std::string_view hex);

namespace seal {

inline constexpr std::uint8_t kMagic[4] = {'T', 'R', 'P', 'S'};
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kNonceBytes = 24;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kOverheadBytes = kHeaderBytes + kNonceBytes + kTagBytes;

// False only if the cipher cannot start (no usable random source, or in the
// browser the page's cipher script missing).
bool Ready();

// Writes the sealed file for `plain` into `out` (replacing its contents).
bool Seal(const StoreKey& key, std::uint64_t generation, std::span<const std::uint8_t> plain,
          std::vector<std::uint8_t>& out, std::string& error);

struct Unsealed {
  std::uint64_t generation = 0;
  std::vector<std::uint8_t> plain;
};

// Checks the header and the tag; a file that fails either is rejected whole.
std::optional<Unsealed> Unseal(const StoreKey& key, std::span<const std::uint8_t> file,
                               std::string& error);

// The AEAD primitive under Seal and Unseal, XChaCha20-Poly1305 IETF: libsodium
// natively (sodium_cipher.cpp), @noble/ciphers in the browser
// (backends/web/web_cipher.cpp). The file layout lives once, above them.
namespace cipher {
bool Ready();
void RandomBytes(std::uint8_t* out, std::size_t count);
// `cipher` has room for `length` + kTagBytes bytes.
bool Encrypt(std::uint8_t* cipher, const std::uint8_t* plain, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key);
// `plain` has room for `length` - kTagBytes bytes; false when the tag fails.
bool Decrypt(std::uint8_t* plain, const std::uint8_t* cipher, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key);
// Wipes key material in a way the optimiser keeps.
void Wipe(void* bytes, std::size_t count);
}  // namespace cipher

}  // namespace seal
}  // namespace engine
