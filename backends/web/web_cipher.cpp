// The store's cipher in the browser: XChaCha20-Poly1305 from the page's
// turnrollCipher (backends/web/cipher.mjs, bundled with @noble/ciphers and
// loaded before the game). The file layout around it is shared with the
// native build; these calls only carry bytes across.
#include <emscripten/emscripten.h>

#include "engine/storage/sealed_snapshot.h"

namespace {

// Left unformatted: clang-format would split JavaScript's ===.
// clang-format off
EM_JS(int, turnroll_cipher_ready, (), {
  return (typeof turnrollCipher === "object" && turnrollCipher && turnrollCipher.ready()) ? 1 : 0;
});

EM_JS(void, turnroll_cipher_random, (std::uint8_t* out, int n), {
  HEAPU8.set(turnrollCipher.random(n), out);
});

// `cipher` has room for n + 16 bytes; returns the bytes written, -1 on error.
EM_JS(int, turnroll_cipher_seal,
      (std::uint8_t* cipher, const std::uint8_t* plain, int n, const std::uint8_t* ad, int adLength,
       const std::uint8_t* nonce, const std::uint8_t* key),
      {
        try {
          var c = turnrollCipher.seal(HEAPU8.subarray(key, key + 32), HEAPU8.subarray(nonce, nonce + 24),
                                      HEAPU8.subarray(plain, plain + n), HEAPU8.subarray(ad, ad + adLength));
          HEAPU8.set(c, cipher);
          return c.length;
        } catch (e) {
          return -1;
        }
      });

// `plain` has room for n - 16 bytes; returns the bytes written, -1 when the
// tag does not match.
EM_JS(int, turnroll_cipher_open,
      (std::uint8_t* plain, const std::uint8_t* cipher, int n, const std::uint8_t* ad, int adLength,
       const std::uint8_t* nonce, const std::uint8_t* key),
      {
        var p = turnrollCipher.open(HEAPU8.subarray(key, key + 32), HEAPU8.subarray(nonce, nonce + 24),
                                    HEAPU8.subarray(cipher, cipher + n), HEAPU8.subarray(ad, ad + adLength));
        if (!p) return -1;
        HEAPU8.set(p, plain);
        return p.length;
      });
// clang-format on

}  // namespace

namespace engine::seal::cipher {

bool Ready() { return turnroll_cipher_ready() != 0; }

void RandomBytes(std::uint8_t* out, std::size_t count) {
  turnroll_cipher_random(out, static_cast<int>(count));
}

bool Encrypt(std::uint8_t* sealed, const std::uint8_t* plain, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key) {
  return turnroll_cipher_seal(sealed, plain, static_cast<int>(length), ad,
                              static_cast<int>(adLength), nonce,
                              key.data()) == static_cast<int>(length + kTagBytes);
}

bool Decrypt(std::uint8_t* plain, const std::uint8_t* sealed, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key) {
  return turnroll_cipher_open(plain, sealed, static_cast<int>(length), ad,
                              static_cast<int>(adLength), nonce,
                              key.data()) == static_cast<int>(length - kTagBytes);
}

void Wipe(void* bytes, std::size_t count) {
  // Volatile so the wipe of a key about to die is not optimised away.
  volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < count; ++i) p[i] = 0;
}

}  // namespace engine::seal::cipher
