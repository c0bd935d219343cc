// The store's cipher in the browser: XChaCha20-Poly1305 from libsodium's
// JavaScript build (libsodium-wrappers, loaded and made ready by the page
// before main). The file layout around it is shared with the native build.
#include <emscripten/emscripten.h>


#include "engine/storage/sealed_snapshot.h"

namespace {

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
          var c = sodium.crypto_aead_xchacha20poly1305_ietf_encrypt(
              HEAPU8.slice(plain, plain + n), HEAPU8.slice(ad, ad + adLength), null,
              HEAPU8.slice(nonce, nonce + 24), HEAPU8.slice(key, key + 32));
          HEAPU8.set(c, cipher);
          return c.length;
        } catch (e) {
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
          var p = sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(
              null, HEAPU8.slice(cipher, cipher + n), HEAPU8.slice(ad, ad + adLength),
              HEAPU8.slice(nonce, nonce + 24), HEAPU8.slice(key, key + 32));
          HEAPU8.set(p, plain);
          return p.length;
        } catch (e) {
          return -1;
        }
      });

}  // namespace

namespace engine::seal::cipher {

bool Ready() { return turnroll_sodium_ready() != 0; }

void RandomBytes(std::uint8_t* out, std::size_t count) {
  turnroll_sodium_random(out, static_cast<int>(count));
}

bool Encrypt(std::uint8_t* sealed, const std::uint8_t* plain, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key) {
  return turnroll_sodium_encrypt(sealed, plain, static_cast<int>(length), ad,
                                 static_cast<int>(adLength), nonce, key.data()) ==
         static_cast<int>(length + kTagBytes);
}

bool Decrypt(std::uint8_t* plain, const std::uint8_t* sealed, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key) {
  return turnroll_sodium_decrypt(plain, sealed, static_cast<int>(length), ad,
                                 static_cast<int>(adLength), nonce, key.data()) ==
         static_cast<int>(length - kTagBytes);
}

void Wipe(void* bytes, std::size_t count) {
  // Volatile so the wipe of a key about to die is not optimised away.
  volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < count; ++i) p[i] = 0;
}

}  // namespace engine::seal::cipher
