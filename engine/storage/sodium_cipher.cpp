// The store's cipher on libsodium. The browser has its own in backends/web/.
#include <sodium.h>

#include "engine/storage/sealed_snapshot.h"

namespace engine::seal::cipher {

// Wraps libsodium's startup, random bytes, memory wipe and XChaCha20-Poly1305 calls in plain
// functions. The asserts tie the key, nonce and tag sizes used here to the library's, so a
// mismatch stops the build. Ready has to return true before the others are used.
static_assert(sizeof(StoreKey) == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

bool Ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void RandomBytes(std::uint8_t* out, std::size_t count) { randombytes_buf(out, count); }

// `sealed` needs room for `length` + kTagBytes, since the tag is written right behind the
// ciphertext.
bool Encrypt(std::uint8_t* sealed, const std::uint8_t* plain, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key) {
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed, &written, plain, length, ad, adLength, nullptr,
                                             nonce, key.data());
  return written == length + kTagBytes;
}

// The tag covers `ad` as well as the ciphertext, so both must match. Input shorter than a tag
// fails in the library, before `length - kTagBytes` is evaluated.
bool Decrypt(std::uint8_t* plain, const std::uint8_t* sealed, std::size_t length,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce,
             const StoreKey& key) {
  unsigned long long written = 0;
  return crypto_aead_xchacha20poly1305_ietf_decrypt(plain, &written, nullptr, sealed, length, ad,
                                                    adLength, nonce, key.data()) == 0 &&
         written == length - kTagBytes;
}

// Unlike a plain memset, sodium_memzero is not optimized away when the buffer is never read again.
void Wipe(void* bytes, std::size_t count) { sodium_memzero(bytes, count); }

}  // namespace engine::seal::cipher
