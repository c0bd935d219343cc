// One side of the store's cross test: seals and opens slot files with
// engine::seal. Built twice from this file, natively on libsodium and with
// Emscripten on the browser's cipher (run under node), so each side must
// open what the other sealed (tests/web/cipher_cross.mjs).
//
//   seal_peer seal KEYHEX GENERATION PLAIN_IN SLOT_OUT
//   seal_peer open KEYHEX SLOT_IN PLAIN_OUT     prints "generation N"
// Exit 0 on success, 1 when a slot is refused or a file fails, 2 on bad usage.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/sealed_snapshot.h"

namespace {

std::optional<std::vector<std::uint8_t>> ReadAll(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return bytes;
}

bool WriteAll(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "seal_peer: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool seal = argc == 6 && std::strcmp(argv[1], "seal") == 0;
  const bool open = argc == 5 && std::strcmp(argv[1], "open") == 0;
  if (!seal && !open) {
    std::fprintf(stderr,
                 "usage: seal_peer seal KEYHEX GENERATION PLAIN_IN SLOT_OUT\n"
                 "       seal_peer open KEYHEX SLOT_IN PLAIN_OUT\n");
    return 2;
  }
  auto key = engine::ParseStoreKey(argv[2]);
  if (!key.key) {
    std::fprintf(stderr, "seal_peer: %s\n", key.error.c_str());
    return 2;
  }
  std::string error;
  if (seal) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long generation = std::strtoull(argv[3], &end, 10);
    if (errno != 0 || *argv[3] == '\0' || *end != '\0') {
      std::fprintf(stderr, "seal_peer: generation '%s' is not a number\n", argv[3]);
      return 2;
    }
    auto plain = ReadAll(argv[4]);
    if (!plain) return Fail(std::string("cannot read ") + argv[4]);
    std::vector<std::uint8_t> slot;
    if (!engine::seal::Seal(*key.key, generation, *plain, slot, error)) return Fail(error);
    if (!WriteAll(argv[5], slot)) return Fail(std::string("cannot write ") + argv[5]);
    return 0;
  }
  auto slot = ReadAll(argv[3]);
  if (!slot) return Fail(std::string("cannot read ") + argv[3]);
  auto opened = engine::seal::Unseal(*key.key, *slot, error);
  if (!opened) return Fail("refused: " + error);
  if (!WriteAll(argv[4], opened->plain)) return Fail(std::string("cannot write ") + argv[4]);
  std::printf("generation %llu\n", static_cast<unsigned long long>(opened->generation));
  return 0;
}
