// Disks that fail on demand, for the tests of everything that saves.
//
// FailingFileCalls makes the n-th file call of the durable writers fail
// (ENOSPC unless told otherwise) and lets writes through a few bytes at a
// time, so a failing write leaves part of a file behind as a full disk does.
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

  int Open(const char* path, int flags, unsigned mode) override {
    return Fails("open") ? -1 : FileCalls::Open(path, flags, mode);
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
  int Rename(const char* from, const char* to) override {
    if (Fails("rename")) return -1;
    const int result = FileCalls::Rename(from, to);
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
