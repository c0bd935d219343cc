// engine::seal for the browser: the same file layout and cipher as the
// native store (engine/storage/sodium_seal.cpp), with libsodium's JavaScript
// build (libsodium-wrappers, loaded and made ready by the page before main)
// doing XChaCha20-Poly1305. The header is the associated data, as native.
#include <emscripten/emscripten.h>

#include <cstring>

#include "engine/storage/sealed_snapshot.h"

namespace {

// The test is for the encrypt function itself, so a sodium object that is there but lacks it
// counts as not ready. typeof does not throw on an undeclared name.
EM_JS(int, turnroll_sodium_ready, (), {
  return (typeof sodium !== "undefined" && sodium &&
          typeof sodium.crypto_aead_xchacha20poly1305_ietf_encrypt === "function")
             ? 1 : 0;
});

EM_JS(void, turnroll_sodium_random, (std::uint8_t* out, int n), {
  HEAPU8.set(sodium.randombytes_buf(n), out);
});

// `cipher` has room for n + 16 bytes; returns the bytes written, -1 on error.
EM_JS(int, turnroll_sodium_encrypt,
      (std::uint8_t* cipher, const std::uint8_t* plain, int n, const std::uint8_t* ad, int adLength,
       const std::uint8_t* nonce, const std::uint8_t* key),
      {
        try {
          // slice copies each input out of the module's memory: a 24-byte nonce and a 32-byte key.
          // The null is the secret nonce this construction does not use.
          var c = sodium.crypto_aead_xchacha20poly1305_ietf_encrypt(
              HEAPU8.slice(plain, plain + n), HEAPU8.slice(ad, ad + adLength), null,
              HEAPU8.slice(nonce, nonce + 24), HEAPU8.slice(key, key + 32));
          HEAPU8.set(c, cipher);
          return c.length;
        } catch (e) {
          // No JavaScript exception reaches the C++ side. -1 can never equal the length Seal
          // expects, so it reads as failure.
          return -1;
        }
      });

// `plain` has room for n - 16 bytes; returns the bytes written, -1 when the
// tag does not match.
EM_JS(int, turnroll_sodium_decrypt,
      (std::uint8_t* plain, const std::uint8_t* cipher, int n, const std::uint8_t* ad, int adLength,
       const std::uint8_t* nonce, const std::uint8_t* key),
      {
        try {
          // The unused secret nonce comes first here, not third as in encryption. The wrapper
          // throws when the tag does not match, so nothing is written to `plain` in that case.
          var p = sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(
              null, HEAPU8.slice(cipher, cipher + n), HEAPU8.slice(ad, ad + adLength),
              HEAPU8.slice(nonce, nonce + 24), HEAPU8.slice(key, key + 32));
          HEAPU8.set(p, plain);
          return p.length;
        } catch (e) {
          return -1;
        }
      });

// Fills bytes 0 to 15: magic, version, two zero bytes, generation. Numbers go low byte first by
// shifting, whatever the machine's byte order: generation 258 gives h[8] = 2 and h[9] = 1. Unseal
// reads them back the same way.
void WriteHeader(std::uint8_t* h, std::uint64_t generation) {
  using namespace engine::seal;
  std::memcpy(h, kMagic, 4);
  h[4] = static_cast<std::uint8_t>(kFormatVersion);
  h[5] = static_cast<std::uint8_t>(kFormatVersion >> 8);
  h[6] = h[7] = 0;
  for (int i = 0; i < 8; ++i) h[8 + i] = static_cast<std::uint8_t>(generation >> (8 * i));
}

}  // namespace

// Carries libsodium's own C name, so a caller written for the native library links to this one.
extern "C" void sodium_memzero(void* pnt, std::size_t len) {
  // Volatile so the wipe of a key about to die is not optimised away.
  volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(pnt);
  for (std::size_t i = 0; i < len; ++i) p[i] = 0;
}

namespace engine::seal {

bool Ready() { return turnroll_sodium_ready() != 0; }

bool Seal(const StoreKey& key, std::uint64_t generation, std::span<const std::uint8_t> plain,
          std::vector<std::uint8_t>& out, std::string& error) {
  if (!Ready()) {
    error = "libsodium failed to start";
    return false;
  }
  // The output is header, nonce, ciphertext and tag in one run, so kOverheadBytes has to cover
  // everything but the plain bytes.
  out.resize(kOverheadBytes + plain.size());
  std::uint8_t* header = out.data();
  std::uint8_t* nonce = header + kHeaderBytes;
  std::uint8_t* cipher = nonce + kNonceBytes;
  // The header must be complete before encryption, which authenticates it: a header byte changed
  // later makes Unseal fail.
  WriteHeader(header, generation);
  // Every seal draws a new nonce, because reusing one under the same key breaks the cipher. It is
  // stored unencrypted, since Unseal needs it.
  turnroll_sodium_random(nonce, static_cast<int>(kNonceBytes));
  const int written = turnroll_sodium_encrypt(cipher, plain.data(), static_cast<int>(plain.size()),
                                              header, static_cast<int>(kHeaderBytes), nonce, key.data());
  // Empty input still yields a tag, so success is never zero bytes. On failure `out` is already
  // resized and partly filled; only the return value counts.
  if (written != static_cast<int>(plain.size() + kTagBytes)) {
    error = "libsodium could not seal";
    return false;
  }
  return true;
}

std::optional<Unsealed> Unseal(const StoreKey& key, std::span<const std::uint8_t> file,
                               std::string& error) {
  if (!Ready()) {
    error = "libsodium failed to start";
    return std::nullopt;
  }
  // Keeps the unsigned subtractions below from wrapping. A file of exactly kOverheadBytes passes
  // and holds an empty payload.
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
  // Each byte is widened to 64 bits before its shift, which could not hold the upper ones
  // otherwise. The generation is not yet authenticated here; it reaches the caller only if
  // decryption succeeds.
  for (int i = 0; i < 8; ++i) result.generation |= std::uint64_t{header[8 + i]} << (8 * i);
  const std::uint8_t* nonce = header + kHeaderBytes;
  const std::uint8_t* cipher = nonce + kNonceBytes;
  const std::size_t cipherLength = file.size() - kHeaderBytes - kNonceBytes;
  result.plain.resize(cipherLength - kTagBytes);
  const int written = turnroll_sodium_decrypt(result.plain.data(), cipher, static_cast<int>(cipherLength),
                                              header, static_cast<int>(kHeaderBytes), nonce, key.data());
  if (written != static_cast<int>(cipherLength - kTagBytes)) {
    error = "authentication failed (damaged, tampered or a different key)";
    return std::nullopt;
  }
  return result;
}

}  // namespace engine::seal
