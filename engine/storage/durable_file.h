// Writing files that a full or failing disk cannot empty, a crash cannot
// tear and a planted link cannot redirect: every write, sync, close and
// rename is checked, and a failure says which step failed and why.
//
// Files are reached through a Folder, an open descriptor of the folder
// that holds them: every file is opened relative to it and never through a
// symbolic link, and whatever is created is the owner's alone (0600).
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
#include <vector>

namespace engine::durable {

// The system calls the writers and readers make, with POSIX results (-1
// and errno on a failure). Tests derive from it to make any one of them
// fail. `dir` is a folder's descriptor, or AT_FDCWD.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int OpenAt(int dir, const char* name, int flags, unsigned mode);
  virtual long Read(int fd, void* data, std::size_t size);
  virtual long Write(int fd, const void* data, std::size_t size);
  virtual int Truncate(int fd, long long size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int RenameAt(int dir, const char* from, const char* to);
  virtual int RemoveAt(int dir, const char* name);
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

// An open folder. Links further up its path are followed (a home or a
// pictures folder may be one); at the folder's own name only when asked.
class Folder {
 public:
  Folder() = default;
  ~Folder();
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Closed, with the reason in `error` and errno set, when `path` is
  // missing, no folder, or a link not to be followed.
  static Folder Open(const std::filesystem::path& path, std::string& error,
                     bool followLink = false);
  // As Open, but creates the folder (owner-only) when it is missing, and
  // refuses one that someone else could change: a link, one owned by
  // another user, or one its group or everyone may write to without the
  // sticky bit. The player's progress lives in such a folder.
  static Folder OpenOwn(const std::filesystem::path& path, std::string& error);

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  explicit Folder(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The temporary ReplaceFile writes beside `file`.
std::filesystem::path TemporaryFor(const std::filesystem::path& file);

// True once `name` in `folder` durably holds `bytes`. On false, `error`
// says what failed ("write: No space left on device"); the old file is then
// unchanged, unless the error says the new file is already in place.
[[nodiscard]] bool ReplaceFile(const Folder& folder, std::string_view name,
                               std::span<const std::uint8_t> bytes, std::string& error);
// The same for a path the user or the game names: its folder is opened
// first, through links, as any path is; the file itself never is one.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& file,
                               std::span<const std::uint8_t> bytes, std::string& error);
[[nodiscard]] inline bool ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                      std::string& error) {
  return ReplaceFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                     error);
}

// True once `name` in `folder` holds exactly `bytes`, synced; created if
// missing. A failure may leave it holding part of them.
[[nodiscard]] bool OverwriteFile(const Folder& folder, std::string_view name,
                                 std::span<const std::uint8_t> bytes, std::string& error);

enum class ReadStatus {
  kMissing,     // no such file
  kRead,        // `out` holds the whole file
  kTooLarge,    // more than the caller takes
  kUnreadable,  // there, but cannot be read: no permission, a link, a folder…
};
// Reads a regular file of at most `maxBytes` (a link, a pipe or a device is
// unreadable, and reading one never blocks). `error` says why on anything
// but kRead and kMissing.
ReadStatus ReadFile(const Folder& folder, std::string_view name, std::size_t maxBytes,
                    std::vector<std::uint8_t>& out, std::string& error);
ReadStatus ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                    std::vector<std::uint8_t>& out, std::string& error);

// Renames and removes entries of `folder`, links themselves rather than
// what they point to; false with errno's text in `error`.
bool RenameIn(const Folder& folder, std::string_view from, std::string_view to, std::string& error);
bool RemoveIn(const Folder& folder, std::string_view name);
// The names in `folder`, without "." and "..".
std::vector<std::string> ListFolder(const Folder& folder);

// Makes entries just created or renamed in `folder` durable; best effort.
void SyncFolder(const Folder& folder);

}  // namespace engine::durable
