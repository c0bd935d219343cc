/*
 * Replaces, overwrites and reads whole files relative to an open folder descriptor, turning a
 * failed system call into a false or a status with a text. File reads, writes, syncs and renames
 * go through Calls(), so a ScopedFileCalls can swap them; stat calls, folder creation and listing
 * go straight to the system. A caller gets a Folder from Open or OpenOwn and passes it on, while
 * the path overloads open one for the length of the call. errno carries the reason between
 * helpers, so it is saved wherever a later call could change it.
 */
#include "engine/storage/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace engine::durable {

int FileCalls::OpenAt(int dir, const char* name, int flags, unsigned mode) {
  return ::openat(dir, name, flags, static_cast<mode_t>(mode));
}
long FileCalls::Read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
long FileCalls::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int FileCalls::Truncate(int fd, long long size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}
int FileCalls::Sync(int fd) { return ::fsync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
// Both names are relative to the same folder, so a rename here stays within it.
int FileCalls::RenameAt(int dir, const char* from, const char* to) {
  return ::renameat(dir, from, dir, to);
}
// With flags 0 a folder is refused, and a link is removed itself, not its target.
int FileCalls::RemoveAt(int dir, const char* name) { return ::unlinkat(dir, name, 0); }

namespace {

namespace fs = std::filesystem;

constexpr unsigned kOwnerOnly = 0600;
// Never through a link, never blocking on a pipe or device put in a file's
// place.
constexpr int kNoLinks = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

FileCalls& SystemCalls() {
  static FileCalls calls;
  return calls;
}
FileCalls* current = nullptr;
FileCalls& Calls() { return current ? *current : SystemCalls(); }

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Sets `error` to "<step>: <reason>" from errno and returns false.
bool Fail(std::string& error, std::string_view step, int err) {
  // `err` was passed by value, so building the text cannot disturb the reason.
  error = std::string(step) + ": " + ErrnoText(err);
  return false;
}

bool IsLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folder's descriptor, or -1 with errno set (ELOOP for a link when
// links are not followed).
int OpenFolderFd(const fs::path& path, bool followLink = false) {
  const fs::path where = path.empty() ? fs::path(".") : path;
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int fd = Calls().OpenAt(AT_FDCWD, where.c_str(), flags, 0);
  if (fd < 0 && !followLink && errno != ELOOP) {
    // For a link opened with O_DIRECTORY and O_NOFOLLOW the system may report ENOTDIR instead of
    // ELOOP. Looking at the name itself settles it, and since lstat can change errno, the first
    // reason is kept for anything that is not a link.
    const int saved = errno;
    errno = IsLink(where) ? ELOOP : saved;
  }
  return fd;
}

std::string FolderError(int err) {
  return err == ELOOP ? std::string("it is a symbolic link") : ErrnoText(err);
}

// Writes all of `bytes` at the file's position; a short write is continued,
// a write that makes no progress counts as a full disk.
bool WriteAll(FileCalls& calls, int fd, std::span<const std::uint8_t> bytes, std::string& error) {
  // For 10 bytes of which the first write takes 4, `done` becomes 4 and the next call offers the
  // remaining 6. Empty input makes no call and succeeds.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = calls.Write(fd, bytes.data() + done, bytes.size() - done);
    // Interrupted before anything was written, so the same bytes are offered again.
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

// Each scope remembers what it replaced, so scopes can nest as long as they end in reverse order.
ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : previous_(current) { current = &calls; }
ScopedFileCalls::~ScopedFileCalls() { current = previous_; }

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Folder& Folder::operator=(Folder&& other) noexcept {
  // Without this test, assigning a folder to itself would close the descriptor it keeps.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Folder Folder::Open(const fs::path& path, std::string& error, bool followLink) {
  const int fd = OpenFolderFd(path, followLink);
  if (fd < 0) {
    const int err = errno;
    error = "open folder: " + FolderError(err);
    // Making the text may have changed errno, and the path version of ReadFile tests it to tell a
    // missing folder from an unreadable one.
    errno = err;
    return Folder();
  }
  return Folder(fd);
}

Folder Folder::OpenOwn(const fs::path& path, std::string& error) {
  int fd = OpenFolderFd(path);
  if (fd < 0 && errno == ENOENT) {
    // Its parents are ordinary folders; the folder itself is private.
    std::error_code ec;
    // A bare name such as "saves" has no parent to create.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // EEXIST is no failure: something else made the entry after our first open. It gets no special
    // treatment, as the open and the checks below apply to it too.
    if (!ec && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
    }
    if (ec) {
      error = "cannot create " + path.string() + " (" + ec.message() + ")";
      return Folder();
    }
    fd = OpenFolderFd(path);
  }
  if (fd < 0) {
    const int err = errno;
    error = err == ELOOP ? path.string() + " is a symbolic link"
                         : "cannot open " + path.string() + " (" + ErrnoText(err) + ")";
    return Folder();
  }
  // From here on the Folder owns the descriptor, so each early return below closes it.
  Folder folder(fd);
  struct stat st {};
  // Asks about the open descriptor, not the path, so what is checked is the very folder that gets
  // returned, even if the name is changed meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = "cannot look at " + path.string() + " (" + ErrnoText(errno) + ")";
    return Folder();
  }
  if (st.st_uid != ::geteuid()) {
    error = path.string() + " belongs to another user";
    return Folder();
  }
  // Mode 0755 passes and 0775 is refused for its group write bit. 1777 passes, because with the
  // sticky bit others cannot rename or remove entries they do not own.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    error = "others may write to " + path.string() + " (mode " + mode +
            "; chmod go-w it to keep progress there)";
    return Folder();
  }
  return folder;
}

fs::path TemporaryFor(const fs::path& file) {
  fs::path temp = file;
  temp += ".tmp";
  return temp;
}

bool ReplaceFile(const Folder& folder, std::string_view name, std::span<const std::uint8_t> bytes,
                 std::string& error) {
  FileCalls& calls = Calls();
  const std::string file(name);
  const std::string temp = file + ".tmp";
  // O_EXCL makes the open fail if the name exists, so the bytes always go to a file created here,
  // with the owner-only mode.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | kNoLinks;
  int fd = calls.OpenAt(folder.fd(), temp.c_str(), flags, kOwnerOnly);
  if (fd < 0 && errno == EEXIST) {
    // Left by a crash, or planted: whatever it is, it goes, and what it
    // may point to stays as it is.
    calls.RemoveAt(folder.fd(), temp.c_str());
    // Tried once more only. If the entry could not be removed, a folder for instance, this fails
    // with EEXIST again and that is reported.
    fd = calls.OpenAt(folder.fd(), temp.c_str(), flags, kOwnerOnly);
  }
  if (fd < 0) return Fail(error, "create " + temp, errno);
  bool ok = WriteAll(calls, fd, bytes, error);
  // The data must be on disk before the rename. Otherwise a power cut could keep the new name but
  // lose the contents, with the old file already gone.
  if (ok && calls.Sync(fd) != 0) ok = Fail(error, "fsync", errno);
  if (!ok) {
    CloseQuietly(calls, fd);
  } else if (calls.Close(fd) != 0) {
    // Some file systems report a failed write only at close, so this too stops the rename.
    ok = Fail(error, "close", errno);
  }
  if (ok && calls.RenameAt(folder.fd(), temp.c_str(), file.c_str()) != 0) {
    ok = Fail(error, "rename", errno);
  }
  if (!ok) {
    // `error` is already filled in, so whatever this does to errno is harmless.
    calls.RemoveAt(folder.fd(), temp.c_str());
    return false;
  }
  // Without this a power cut could still bring back the old entry. A file
  // system that cannot sync a folder is left as it is.
  if (calls.Sync(folder.fd()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    // The one failure after the rename: the old contents are already replaced, and the text says
    // so.
    return Fail(error, "fsync of the folder (the new file is in place)", errno);
  }
  return true;
}

bool ReplaceFile(const fs::path& file, std::span<const std::uint8_t> bytes, std::string& error) {
  // For a bare file name the parent path is empty, which OpenFolderFd takes as the current folder.
  const Folder folder = Folder::Open(file.parent_path(), error, true);
  return folder.isOpen() && ReplaceFile(folder, file.filename().string(), bytes, error);
}

// Overwrites and trims rather than truncating first: there is no moment
// when the file is empty, and it is about twice as fast on ext4.
bool OverwriteFile(const Folder& folder, std::string_view name, std::span<const std::uint8_t> bytes,
                   std::string& error) {
  FileCalls& calls = Calls();
  const std::string file(name);
  // There is no O_EXCL, so an existing file is reused and keeps its mode; kOwnerOnly applies only
  // to one created here.
  const int fd = calls.OpenAt(folder.fd(), file.c_str(), O_WRONLY | O_CREAT | kNoLinks, kOwnerOnly);
  if (fd < 0) return Fail(error, "open", errno);
  bool ok = WriteAll(calls, fd, bytes, error);
  // Cuts off what a longer old file leaves behind: 60 bytes written over 100 leave 40 old ones at
  // the end until this. It comes before the sync so that the new length is made durable as well.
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

ReadStatus ReadFile(const Folder& folder, std::string_view name, std::size_t maxBytes,
                    std::vector<std::uint8_t>& out, std::string& error) {
  FileCalls& calls = Calls();
  out.clear();
  const std::string file(name);
  const int fd = calls.OpenAt(folder.fd(), file.c_str(), O_RDONLY | kNoLinks, 0);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::kMissing;
    error =
        errno == ELOOP ? std::string("it is a symbolic link") : "cannot open: " + ErrnoText(errno);
    return ReadStatus::kUnreadable;
  }
  struct stat st {};
  // The open did not block on a pipe thanks to O_NONBLOCK; here whatever is not a regular file is
  // turned away before any read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    calls.Close(fd);
    error = "not a regular file";
    return ReadStatus::kUnreadable;
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  // Tested before the buffer is sized, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    calls.Close(fd);
    error = tooLarge;
    return ReadStatus::kTooLarge;
  }
  // One byte of room past the cap notices a file that grew since fstat.
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  while (got < out.size()) {
    const long n = calls.Read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The text is made first, while errno still belongs to the read.
      error = "cannot read: " + ErrnoText(errno);
      CloseQuietly(calls, fd);
      out.clear();
      return ReadStatus::kUnreadable;
    }
    // Zero bytes means the end of the file. One that kept its size ends here with the spare byte
    // unused.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    // The file has grown. With a cap of 100 and 40 bytes at fstat, the buffer goes from 41 to 82
    // and then to 101. Once 101 bytes are in, it stops growing, the loop ends and the file counts
    // as too large.
    if (got == out.size() && out.size() <= maxBytes) {
      out.resize(std::min(out.size() * 2, maxBytes + 1));
    }
  }
  calls.Close(fd);
  if (got > maxBytes) {
    out.clear();
    error = tooLarge;
    return ReadStatus::kTooLarge;
  }
  // Drops the spare room, so that the size of `out` is the number of bytes read.
  out.resize(got);
  return ReadStatus::kRead;
}

ReadStatus ReadFile(const fs::path& file, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                    std::string& error) {
  out.clear();
  const Folder folder = Folder::Open(file.parent_path(), error, true);
  // A missing folder counts as a missing file, though `error` is then filled in as well.
  if (!folder.isOpen()) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kUnreadable;
  return ReadFile(folder, file.filename().string(), maxBytes, out, error);
}

bool RenameIn(const Folder& folder, std::string_view from, std::string_view to,
              std::string& error) {
  // The copies give the calls the terminating zero that a string_view need not have.
  if (Calls().RenameAt(folder.fd(), std::string(from).c_str(), std::string(to).c_str()) == 0) {
    return true;
  }
  error = ErrnoText(errno);
  return false;
}

bool RemoveIn(const Folder& folder, std::string_view name) {
  return Calls().RemoveAt(folder.fd(), std::string(name).c_str()) == 0;
}

std::vector<std::string> ListFolder(const Folder& folder) {
  std::vector<std::string> names;
  // Opened anew rather than duplicated: a duplicate would share its read position with the
  // folder's descriptor, and a second listing would start where the first one ended. A failure
  // here gives an empty list, just like an empty folder.
  const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  // On success the stream owns `fd` and closedir closes it; only on failure is it still ours to
  // close.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // Copied at once, because the next readdir may overwrite the entry.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

void SyncFolder(const Folder& folder) {
  if (folder.isOpen()) Calls().Sync(folder.fd());
}

}  // namespace engine::durable
