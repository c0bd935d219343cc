// The store's AEAD in the browser: XChaCha20-Poly1305 (IETF) from
// @noble/ciphers, random bytes from the browser's crypto.getRandomValues.
// tools/web/bundle-cipher.sh turns this file into one classic script that the
// page loads before the game; backends/web/web_cipher.cpp calls it. The same
// bundle is what the native cross test runs under node.
import { xchacha20poly1305 } from "@noble/ciphers/chacha.js";

globalThis.turnrollCipher = {
  ready() {
    return typeof crypto === "object" && crypto !== null && typeof crypto.getRandomValues === "function";
  },
  random(count) {
    const bytes = new Uint8Array(count);
    crypto.getRandomValues(bytes);
    return bytes;
  },
  // The ciphertext with its 16-byte tag at the end.
  seal(key, nonce, plain, ad) {
    return xchacha20poly1305(key, nonce, ad).encrypt(plain);
  },
  // The plain bytes, or null when the tag does not match (or any input is malformed).
  open(key, nonce, sealed, ad) {
    try {
      return xchacha20poly1305(key, nonce, ad).decrypt(sealed);
    } catch (e) {
      return null;
    }
  },
};
