/*
 * Loads a map of preferences from two sealed slot files and writes the whole map back after each
 * change. Open builds the store and runs Load, which reads both slots, sets damaged ones aside and
 * leaves values_, generation_ and nextSlot_ describing the winner. From then on each setter in the
 * base class reaches OnChanged, which calls Save to encode, seal and overwrite the slot named by
 * nextSlot_. Once persistent_ turns false nothing sets it back: Save returns at once, and values_
 * goes on serving reads from memory.
 */
#include "engine/storage/file_preference_store.h"

#include <algorithm>
#include <charconv>

#include "engine/storage/durable_file.h"
#include "engine/storage/snapshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Renames `slotName` to `slotName.damaged-<n>`, n one past the highest
// present, then drops all but the newest `keep`. Returns the new name.
bool MoveAside(const durable::Folder& folder, const std::string& slotName, int keep,
               std::string& newName, std::string& error) {
  const std::string prefix = slotName + ".damaged-";
  std::vector<unsigned long> present;
  for (const std::string& name : durable::ListFolder(folder)) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    unsigned long n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [ptr, err] = std::from_chars(first, last, n);
    // The number must fill the rest of the name: a tail such as "2x" stops the parse early, so
    // that file is neither counted nor removed.
    if (err == std::errc() && ptr == last) present.push_back(n);
  }
  std::sort(present.begin(), present.end());
  const unsigned long next = present.empty() ? 1 : present.back() + 1;
  newName = prefix + std::to_string(next);
  // Renaming comes before any removal, so a failed rename costs no older copy.
  if (!durable::RenameIn(folder, slotName, newName, error)) return false;
  present.push_back(next);
  // At least one copy is kept, or the file just renamed would be removed too. With numbers 2, 5
  // and 7 present and keep at 3, the new file is 8 and only number 2 is dropped.
  const std::size_t kept = static_cast<std::size_t>(keep > 0 ? keep : 1);
  for (std::size_t i = 0; i + kept < present.size(); ++i) {
    durable::RemoveIn(folder, prefix + std::to_string(present[i]));
  }
  durable::SyncFolder(folder);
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
    // Load may already have filled values_ when a later step in it throws, so the map is emptied
    // to start from defaults.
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
  std::string why;
  folder_ = durable::Folder::OpenOwn(directory_, why);
  if (!folder_.isOpen()) {
    persistent_ = false;
    Log("progress: " + why + "; progress is kept in memory only");
    return;
  }
  folderAccepted_ = true;
  if (!seal::Ready()) {
    persistent_ = false;
    Log("progress: the cipher failed to start; progress is kept in memory only");
    return;
  }

  // What reading one slot came to. At most one flag is set, and none means the file is missing.
  // The generation and values count only when valid is set.
  struct Slot {
    bool valid = false, damaged = false, unreadable = false;
    std::uint64_t generation = 0;
    snapshot::Values values;
    std::string why;
  };
  Slot slots[2];
  std::vector<std::uint8_t> bytes;
  for (int s = 0; s < 2; ++s) {
    Slot& slot = slots[s];
    const durable::ReadStatus read =
        durable::ReadFile(folder_, kSlotNames[s], snapshot::kMaxFileBytes, bytes, slot.why);
    if (read == durable::ReadStatus::kMissing) continue;
    slotOnDisk_[s] = true;
    if (read == durable::ReadStatus::kUnreadable) {
      slot.unreadable = true;
      continue;
    }
    if (read == durable::ReadStatus::kTooLarge) {
      slot.damaged = true;
      continue;
    }
    // A different key fails here just as damaged bytes do, so such a file takes the damaged path
    // too and is not overwritten.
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
    // With the first slot at generation 7 and the second at 8, the second wins and the next save
    // writes generation 9 over the first. The strict comparison lets the first slot win a tie.
    if (slots[s].valid && (winner < 0 || slots[s].generation > slots[winner].generation)) {
      winner = s;
    }
  }

  // A slot that cannot be read may hold the newest progress: nothing is
  // written, nor anything moved, until it can be.
  std::string line;
  // Unreadable slots are handled first because they clear persistent_, which the next loop checks
  // before it renames anything.
  for (int s = 0; s < 2; ++s) {
    if (!slots[s].unreadable) continue;
    if (!line.empty()) line += "; ";
    line += std::string(kSlotNames[s]) + " cannot be read (" + slots[s].why + ")";
    persistent_ = false;
  }
  for (int s = 0; s < 2; ++s) {
    if (!slots[s].damaged) continue;
    if (!line.empty()) line += "; ";
    line += std::string(kSlotNames[s]) + " is damaged (" + slots[s].why + ")";
    std::string newName, error;
    if (!persistent_) {
      line += ", left in place";
    } else if (MoveAside(folder_, kSlotNames[s], kDamagedKept, newName, error)) {
      line += ", moved aside to " + newName;
      // The name is free now, so the save that recreates it has to sync the folder.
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
  if (!persistent_) line += "; progress is kept in memory only and nothing is written";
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
  // Held locally until the write succeeds, so a failed attempt is retried with the same number and
  // slot.
  const std::uint64_t generation = generation_ + 1;
  // After a failure the folder is looked up again: it may have been put
  // back, or been replaced by something that must not be used.
  if (saveFailing_) {
    folder_ = durable::Folder::OpenOwn(directory_, error);
    // The folder may be a different one now, so neither file is assumed present and the next write
    // to each slot syncs the folder.
    slotOnDisk_[0] = slotOnDisk_[1] = false;
  }
  // Written in place: a torn write fails authentication like any other
  // damage, and the other slot still holds the newest state.
  bool ok =
      folder_.isOpen() &&
      snapshot::Encode(values_, plain_, error, snapshot::kMaxFileBytes - seal::kOverheadBytes) &&
      seal::Seal(key_, generation, plain_, sealed_, error) &&
      durable::OverwriteFile(folder_, kSlotNames[nextSlot_], sealed_, error);
  if (!ok) {
    if (!saveFailing_) {
      Log("progress: cannot save to " + SlotPath(nextSlot_).string() + " (" + error +
          "); progress is kept in memory until a save succeeds");
    }
    saveFailing_ = true;
    return;
  }
  // Overwriting an existing file leaves its folder entry alone; a newly created one needs the
  // folder synced for its name to survive a crash.
  if (!slotOnDisk_[nextSlot_]) {
    durable::SyncFolder(folder_);
    slotOnDisk_[nextSlot_] = true;
  }
  saveFailing_ = false;
  // Advanced only after the write succeeded. Moving on after a failure would aim the next save at
  // the slot holding the newest valid state.
  generation_ = generation;
  nextSlot_ = 1 - nextSlot_;
  if (afterSave_) afterSave_();
}

}  // namespace engine
