#include "engine/storage/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine::durable {

int FileCalls::Open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
long FileCalls::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int FileCalls::Truncate(int fd, long long size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}
int FileCalls::Sync(int fd) { return ::fsync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
int FileCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::Remove(const char* path) { return ::unlink(path); }

namespace {

FileCalls& SystemCalls() {
  static FileCalls calls;
  return calls;
}
FileCalls* current = nullptr;
FileCalls& Calls() { return current ? *current : SystemCalls(); }

// Sets `error` to "<step>: <reason>" from errno and returns false.
bool Fail(std::string& error, std::string_view step, int err) {
  error = std::string(step) + ": " + std::error_code(err, std::generic_category()).message();
  return false;
}

// Writes all of `bytes` at the file's position; a short write is continued,
// a write that makes no progress counts as a full disk.
bool WriteAll(FileCalls& calls, int fd, std::span<const std::uint8_t> bytes, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = calls.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, "write", errno);
    if (n == 0) return Fail(error, "write", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes `fd` after a failure, keeping the errno that explains it.
void CloseQuietly(FileCalls& calls, int fd) {
  const int saved = errno;
  calls.Close(fd);
  errno = saved;
}

}  // namespace

ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : previous_(current) { current = &calls; }
ScopedFileCalls::~ScopedFileCalls() { current = previous_; }

std::filesystem::path TemporaryFor(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

bool ReplaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                 std::string& error) {
  FileCalls& calls = Calls();
  const std::filesystem::path temp = TemporaryFor(file);
  // A temporary left by a crash is simply written over.
  const int fd = calls.Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, "create " + temp.filename().string(), errno);
  bool ok = WriteAll(calls, fd, bytes, error);
  if (ok && calls.Sync(fd) != 0) ok = Fail(error, "fsync", errno);
  if (!ok) {
    CloseQuietly(calls, fd);
  } else if (calls.Close(fd) != 0) {
    ok = Fail(error, "close", errno);
  }
  if (ok && calls.Rename(temp.c_str(), file.c_str()) != 0) ok = Fail(error, "rename", errno);
  if (!ok) {
    calls.Remove(temp.c_str());
    return false;
  }
  // Without this a power cut could still bring back the old entry. A folder
  // that cannot be opened for reading, or a file system that cannot sync
  // one, is left as it is.
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir < 0) return true;
  if (calls.Sync(dir) != 0 && errno != EINVAL && errno != ENOTSUP) {
    Fail(error, "fsync of the folder (the new file is in place)", errno);
    CloseQuietly(calls, dir);
    return false;
  }
  calls.Close(dir);
  return true;
}

// Overwrites and trims rather than truncating first: there is no moment
// when the file is empty, and it is about twice as fast on ext4.
bool OverwriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                   unsigned mode, std::string& error) {
  FileCalls& calls = Calls();
  const int fd = calls.Open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return Fail(error, "open", errno);
  bool ok = WriteAll(calls, fd, bytes, error);
  if (ok && calls.Truncate(fd, static_cast<long long>(bytes.size())) != 0)
    ok = Fail(error, "truncate", errno);
  if (ok && calls.Sync(fd) != 0) ok = Fail(error, "fsync", errno);
  if (!ok) {
    CloseQuietly(calls, fd);
    return false;
  }
  if (calls.Close(fd) != 0) return Fail(error, "close", errno);
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  FileCalls& calls = Calls();
  const int fd = calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.Sync(fd);
  calls.Close(fd);
}

}  // namespace engine::durable
