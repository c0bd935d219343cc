// Disks that fail on demand, for the tests of everything that saves.
//
// FailingFileCalls makes the n-th file call of the durable writers fail
// (ENOSPC unless told otherwise) and lets writes through a few bytes at a
// time, so a failing write leaves part of a file behind as a full disk does.
// FaultyDisk fails the k-th call of one kind (write, fsync, rename…), once
// or from then on, as a disk that fills up or goes bad does.
// FileSizeLimit is a real full disk without root: past `bytes`, writes by
// this process fail with EFBIG.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "engine/storage/durable_file.h"

namespace enginetest {

class FailingFileCalls : public engine::durable::FileCalls {
 public:
  static constexpr std::size_t kChunk = 7;  // bytes per write

  explicit FailingFileCalls(int failAt, int error = ENOSPC) : failAt_(failAt), error_(error) {}

  int calls = 0;
  std::string failed;    // the call made to fail, or empty when none was
  bool renamed = false;  // a rename went through

  int OpenAt(int dir, const char* name, int flags, unsigned mode) override {
    return Fails("open") ? -1 : FileCalls::OpenAt(dir, name, flags, mode);
  }
  long Write(int fd, const void* data, std::size_t size) override {
    return Fails("write") ? -1 : FileCalls::Write(fd, data, std::min(size, kChunk));
  }
  int Truncate(int fd, long long size) override {
    return Fails("truncate") ? -1 : FileCalls::Truncate(fd, size);
  }
  int Sync(int fd) override { return Fails("fsync") ? -1 : FileCalls::Sync(fd); }
  int Close(int fd) override {
    // As on Linux, a close that reports an error has still closed.
    const bool fail = Fails("close");
    const int result = FileCalls::Close(fd);
    if (!fail) return result;
    errno = error_;
    return -1;
  }
  int RenameAt(int dir, const char* from, const char* to) override {
    if (Fails("rename")) return -1;
    const int result = FileCalls::RenameAt(dir, from, to);
    renamed = renamed || result == 0;
    return result;
  }

 private:
  bool Fails(const char* call) {
    if (++calls != failAt_) return false;
    failed = call;
    errno = error_;
    return true;
  }
  int failAt_;
  int error_;
};

class FaultyDisk : public engine::durable::FileCalls {
 public:
  enum Call { kOpen, kRead, kWrite, kTruncate, kSync, kClose, kRename, kRemove, kCalls };
  static constexpr const char* kNames[kCalls] = {"open",  "read",  "write",  "truncate",
                                                 "fsync", "close", "rename", "remove"};

  // Fails the k-th call of `which` (counted from 1) with `error`, and every
  // later one when `forEver`. `which` == kCalls fails nothing.
  FaultyDisk(Call which, int k, bool forEver, int error = ENOSPC)
      : which_(which), k_(k), forEver_(forEver), error_(error) {}

  int made[kCalls] = {};  // calls of each kind so far
  int failures = 0;

  int OpenAt(int dir, const char* name, int flags, unsigned mode) override {
    return Fails(kOpen) ? -1 : FileCalls::OpenAt(dir, name, flags, mode);
  }
  long Read(int fd, void* data, std::size_t size) override {
    return Fails(kRead) ? -1 : FileCalls::Read(fd, data, size);
  }
  long Write(int fd, const void* data, std::size_t size) override {
    // A full disk takes what fits first: half of the bytes go through.
    if (!Fails(kWrite)) return FileCalls::Write(fd, data, size);
    if (size > 1) FileCalls::Write(fd, data, size / 2);
    errno = error_;
    return -1;
  }
  int Truncate(int fd, long long size) override {
    return Fails(kTruncate) ? -1 : FileCalls::Truncate(fd, size);
  }
  int Sync(int fd) override { return Fails(kSync) ? -1 : FileCalls::Sync(fd); }
  int Close(int fd) override {
    const bool fail = Fails(kClose);
    const int result = FileCalls::Close(fd);
    if (!fail) return result;
    errno = error_;
    return -1;
  }
  int RenameAt(int dir, const char* from, const char* to) override {
    return Fails(kRename) ? -1 : FileCalls::RenameAt(dir, from, to);
  }
  int RemoveAt(int dir, const char* name) override {
    return Fails(kRemove) ? -1 : FileCalls::RemoveAt(dir, name);
  }

 private:
  bool Fails(Call call) {
    const int n = ++made[call];
    if (call != which_ || n < k_ || (n > k_ && !forEver_)) return false;
    ++failures;
    errno = error_;
    return true;
  }
  Call which_;
  int k_;
  bool forEver_;
  int error_;
};

// While it lives, no file of this process grows past `bytes`.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = std::min(bytes, saved_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*handler_)(int) = nullptr;
};

}  // namespace enginetest
