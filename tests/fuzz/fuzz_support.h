// What the fuzz harnesses share: a scratch folder of the process's own for
// the loaders that read files, and a check that stops the run with a line
// saying which property broke, so libFuzzer keeps the input as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzz {

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Made once per process (fuzzing jobs each get their own) under a memory
// file system when there is one, and removed at exit.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "turnroll-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "the scratch folder can be made");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// An empty folder of the given name inside the scratch folder.
inline std::filesystem::path FreshFolder(std::string_view name) {
  const std::filesystem::path folder = ScratchFolder() / name;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directory(folder, ec);
  Check(!ec, "a folder can be made in the scratch folder");
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::uint8_t* data,
                      std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "a scratch file can be written");
  if (size) Check(std::fwrite(data, 1, size, f) == size, "a scratch file can be written");
  std::fclose(f);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
