// The seal itself, on libsodium. The web build has its own in backends/web/.
#include <sodium.h>

#include <cstring>

#include "engine/storage/sealed_snapshot.h"

namespace engine {

// Turns a byte string into an authenticated file and back. Seal lays out a plain header, a random
// nonce and then the ciphertext with its tag; Unseal checks length, magic and version in that
// order, and only then decrypts. The header stays readable but is bound to the tag as associated
// data, so a changed generation number fails to open. Both start libsodium through Ready and
// report failures in `error`.
static_assert(sizeof(StoreKey) == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(seal::kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(seal::kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace seal {
namespace {

// Integers go low byte first whatever the host's order: generation 258 is stored as 02 01 and six
// zero bytes.
void WriteHeader(std::uint8_t* h, std::uint64_t generation) {
  std::memcpy(h, kMagic, 4);
  h[4] = static_cast<std::uint8_t>(kFormatVersion);
  h[5] = static_cast<std::uint8_t>(kFormatVersion >> 8);
  h[6] = h[7] = 0;
  for (int i = 0; i < 8; ++i) h[8 + i] = static_cast<std::uint8_t>(generation >> (8 * i));
}

}  // namespace

bool Ready() {
  // sodium_init returns 1 when the library is already running and -1 on failure, hence the test
  // for >= 0. The static keeps the first result for the run.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool Seal(const StoreKey& key, std::uint64_t generation, std::span<const std::uint8_t> plain,
          std::vector<std::uint8_t>& out, std::string& error) {
  if (!Ready()) {
    error = "libsodium failed to start";
    return false;
  }
  // Size the buffer before taking pointers into it, because a resize may move it.
  out.resize(kOverheadBytes + plain.size());
  std::uint8_t* header = out.data();
  std::uint8_t* nonce = header + kHeaderBytes;
  std::uint8_t* cipher = nonce + kNonceBytes;
  WriteHeader(header, generation);
  // Each call needs a fresh nonce: using one twice under the same key would break the encryption.
  // Sealing the same bytes twice therefore gives different files.
  randombytes_buf(nonce, kNonceBytes);
  unsigned long long cipherLength = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(cipher, &cipherLength, plain.data(), plain.size(),
                                             header, kHeaderBytes, nullptr, nonce, key.data());
  out.resize(kHeaderBytes + kNonceBytes + cipherLength);
  return true;
}

std::optional<Unsealed> Unseal(const StoreKey& key, std::span<const std::uint8_t> file,
                               std::string& error) {
  if (!Ready()) {
    error = "libsodium failed to start";
    return std::nullopt;
  }
  // This test has to precede the header reads and the unsigned subtractions below, which would
  // wrap on a short file.
  if (file.size() < kOverheadBytes) {
    error = file.empty() ? "empty file"
                         : "too short (" + std::to_string(file.size()) + " bytes)";
    return std::nullopt;
  }
  const std::uint8_t* header = file.data();
  if (std::memcmp(header, kMagic, 4) != 0) {
    error = "not a progress file (bad magic)";
    return std::nullopt;
  }
  const unsigned version = header[4] | header[5] << 8;
  // The two bytes WriteHeader sets to zero must still be zero; otherwise the file is refused under
  // the same message.
  if (version != kFormatVersion || header[6] != 0 || header[7] != 0) {
    error = "unsupported format version " + std::to_string(version);
    return std::nullopt;
  }
  Unsealed result;
  for (int i = 0; i < 8; ++i) result.generation |= std::uint64_t{header[8 + i]} << (8 * i);
  const std::uint8_t* nonce = header + kHeaderBytes;
  const std::uint8_t* cipher = nonce + kNonceBytes;
  const std::size_t cipherLength = file.size() - kHeaderBytes - kNonceBytes;
  result.plain.resize(cipherLength - kTagBytes);
  unsigned long long plainLength = 0;
  // The generation read above counts only once this succeeds; on failure the whole result is
  // dropped.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(result.plain.data(), &plainLength, nullptr,
                                                 cipher, cipherLength, header, kHeaderBytes,
                                                 nonce, key.data()) != 0) {
    error = "authentication failed (damaged, tampered or a different key)";
    return std::nullopt;
  }
  result.plain.resize(plainLength);
  return result;
}

}  // namespace seal
}  // namespace engine
