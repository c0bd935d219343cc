// Writing files that a full or failing disk cannot empty and a crash cannot
// tear: every write, sync, close and rename is checked, and a failure says
// which step failed and why.
//
// ReplaceFile is for files that hold one whole state (the game services'
// records, the privacy choice, replays): the new bytes go to <file>.tmp
// beside it, are synced, and are renamed over the old file, whose folder is
// then synced too. Until that rename the old file is untouched; on a failure
// the temporary is removed and the old file stays as it was.
//
// OverwriteFile is for callers that keep their own older copy elsewhere (the
// progress slots): it writes in place, trims and syncs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine::durable {

// The system calls the writers make, with POSIX results (-1 and errno on a
// failure). Tests derive from it to make any one of them fail.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int Open(const char* path, int flags, unsigned mode);
  virtual long Write(int fd, const void* data, std::size_t size);
  virtual int Truncate(int fd, long long size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Remove(const char* path);
};

// Makes the writers use `calls` while it lives; for tests.
class ScopedFileCalls {
 public:
  explicit ScopedFileCalls(FileCalls& calls);
  ~ScopedFileCalls();
  ScopedFileCalls(const ScopedFileCalls&) = delete;
  ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

 private:
  FileCalls* previous_;
};

// The temporary ReplaceFile writes beside `file`.
std::filesystem::path TemporaryFor(const std::filesystem::path& file);

// True once `file` durably holds `bytes`. On false, `error` says what failed
// ("write: No space left on device"); the old file is then unchanged, unless
// the error says the new file is already in place.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& file,
                               std::span<const std::uint8_t> bytes, std::string& error);
[[nodiscard]] inline bool ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                      std::string& error) {
  return ReplaceFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                     error);
}

// True once `file` holds exactly `bytes`, synced; created with `mode` if
// missing. A failure may leave it holding part of them.
[[nodiscard]] bool OverwriteFile(const std::filesystem::path& file,
                                 std::span<const std::uint8_t> bytes, unsigned mode,
                                 std::string& error);

// Makes entries just created or renamed in `folder` durable; best effort.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace engine::durable
