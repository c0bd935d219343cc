#include "engine/storage/file_preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "engine/storage/durable_file.h"
#include "engine/storage/snapshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

enum class ReadResult { kMissing, kRead, kFailed };

ReadResult ReadSlotFile(const fs::path& path, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::kMissing;
    error = "cannot open: " + ErrnoText(errno);
    return ReadResult::kFailed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return ReadResult::kFailed;
  }
  if (static_cast<std::uint64_t>(st.st_size) > snapshot::kMaxFileBytes) {
    ::close(fd);
    error = "larger than " + std::to_string(snapshot::kMaxFileBytes) + " bytes";
    return ReadResult::kFailed;
  }
  // One byte of room past the cap notices a file that grew since fstat.
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read: " + ErrnoText(errno);
      ::close(fd);
      return ReadResult::kFailed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got == out.size() && out.size() <= snapshot::kMaxFileBytes) {
      out.resize(std::min(out.size() * 2, snapshot::kMaxFileBytes + 1));
    }
  }
  ::close(fd);
  if (got > snapshot::kMaxFileBytes) {
    error = "larger than " + std::to_string(snapshot::kMaxFileBytes) + " bytes";
    return ReadResult::kFailed;
  }
  out.resize(got);
  return ReadResult::kRead;
}

// Renames `slotName` to `slotName.damaged-<n>`, n one past the highest
// present, then drops all but the newest `keep`. Returns the new name.
bool MoveAside(const fs::path& dir, const std::string& slotName, int keep, std::string& newName,
               std::string& error) {
  const std::string prefix = slotName + ".damaged-";
  std::vector<unsigned long> present;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    unsigned long n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [ptr, err] = std::from_chars(first, last, n);
    if (err == std::errc() && ptr == last) present.push_back(n);
  }
  std::sort(present.begin(), present.end());
  const unsigned long next = present.empty() ? 1 : present.back() + 1;
  newName = prefix + std::to_string(next);
  if (::rename((dir / slotName).c_str(), (dir / newName).c_str()) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  present.push_back(next);
  const std::size_t kept = static_cast<std::size_t>(keep > 0 ? keep : 1);
  for (std::size_t i = 0; i + kept < present.size(); ++i) {
    fs::remove_all(dir / (prefix + std::to_string(present[i])), ec);
  }
  durable::SyncFolder(dir);
  return true;
}

}  // namespace

std::unique_ptr<FilePreferenceStore> FilePreferenceStore::Open(const fs::path& directory,
                                                               const StoreKey& key, Logger logger) {
  std::unique_ptr<FilePreferenceStore> store(
      new FilePreferenceStore(directory, key, std::move(logger)));
  try {
    store->Load();
  } catch (const std::exception& e) {
    store->values_.clear();
    store->persistent_ = false;
    store->Log(std::string("progress: loading failed (") + e.what() +
               "); progress is kept in memory only");
  }
  return store;
}

FilePreferenceStore::FilePreferenceStore(fs::path directory, const StoreKey& key, Logger logger)
    : directory_(std::move(directory)), key_(key), logger_(std::move(logger)) {}

FilePreferenceStore::~FilePreferenceStore() { seal::cipher::Wipe(key_.data(), key_.size()); }

void FilePreferenceStore::Log(const std::string& line) {
  if (!logger_) return;
  try {
    logger_(line);
  } catch (...) {
    // A failing logger must not take the store down with it.
  }
}

void FilePreferenceStore::Load() {
  if (!seal::Ready()) {
    persistent_ = false;
    Log("progress: libsodium failed to start; progress is kept in memory only");
    return;
  }
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec || !fs::is_directory(directory_, ec)) {
    persistent_ = false;
    Log("progress: cannot create " + directory_.string() + " (" +
        (ec ? ec.message() : std::string("not a directory")) +
        "); progress is kept in memory only");
    return;
  }

  struct Slot {
    bool valid = false, damaged = false;
    std::uint64_t generation = 0;
    snapshot::Values values;
    std::string why;
  };
  Slot slots[2];
  std::vector<std::uint8_t> bytes;
  for (int s = 0; s < 2; ++s) {
    Slot& slot = slots[s];
    ReadResult read = ReadSlotFile(SlotPath(s), bytes, slot.why);
    if (read == ReadResult::kMissing) continue;
    slotOnDisk_[s] = true;
    if (read == ReadResult::kFailed) {
      slot.damaged = true;
      continue;
    }
    auto unsealed = seal::Unseal(key_, bytes, slot.why);
    if (!unsealed) {
      slot.damaged = true;
      continue;
    }
    auto values = snapshot::Decode(unsealed->plain, slot.why);
    if (!values) {
      slot.why = "bad snapshot: " + slot.why;
      slot.damaged = true;
      continue;
    }
    slot.valid = true;
    slot.generation = unsealed->generation;
    slot.values = std::move(*values);
  }

  int winner = -1;
  for (int s = 0; s < 2; ++s) {
    if (slots[s].valid && (winner < 0 || slots[s].generation > slots[winner].generation)) {
      winner = s;
    }
  }

  std::string line;
  for (int s = 0; s < 2; ++s) {
    if (!slots[s].damaged) continue;
    if (!line.empty()) line += "; ";
    line += std::string(kSlotNames[s]) + " is damaged (" + slots[s].why + ")";
    std::string newName, error;
    if (MoveAside(directory_, kSlotNames[s], kDamagedKept, newName, error)) {
      line += ", moved aside to " + newName;
      slotOnDisk_[s] = false;
    } else {
      // Writing over it would destroy what may still be recoverable.
      line += " and could not be moved aside (" + error + ")";
      persistent_ = false;
    }
  }

  if (winner >= 0) {
    values_ = std::move(slots[winner].values);
    generation_ = slots[winner].generation;
    nextSlot_ = 1 - winner;
  }
  if (line.empty()) return;
  if (winner >= 0) {
    line += "; loaded " + std::string(kSlotNames[winner]) + " (generation " +
            std::to_string(generation_) + ")";
  } else {
    line += "; starting from defaults";
  }
  if (!persistent_) line += "; progress is kept in memory only";
  Log("progress: " + line);
}

void FilePreferenceStore::OnChanged(const std::string& /*key*/, const Value& /*value*/) {
  try {
    Save();
  } catch (const std::exception& e) {
    if (!saveFailing_) Log(std::string("progress: cannot save (") + e.what() + ")");
    saveFailing_ = true;
  }
}

void FilePreferenceStore::Save() {
  if (!persistent_) return;
  std::string error;
  const fs::path path = SlotPath(nextSlot_);
  const std::uint64_t generation = generation_ + 1;
  // Written in place: a torn write fails authentication like any other
  // damage, and the other slot still holds the newest state.
  bool ok =
      snapshot::Encode(values_, plain_, error, snapshot::kMaxFileBytes - seal::kOverheadBytes) &&
      seal::Seal(key_, generation, plain_, sealed_, error) &&
      durable::OverwriteFile(path, sealed_, 0600, error);
  if (!ok) {
    if (!saveFailing_) {
      Log("progress: cannot save to " + path.string() + " (" + error +
          "); progress is kept in memory until a save succeeds");
    }
    saveFailing_ = true;
    return;
  }
  if (!slotOnDisk_[nextSlot_]) {
    durable::SyncFolder(directory_);
    slotOnDisk_[nextSlot_] = true;
  }
  saveFailing_ = false;
  generation_ = generation;
  nextSlot_ = 1 - nextSlot_;
  if (afterSave_) afterSave_();
}

}  // namespace engine
