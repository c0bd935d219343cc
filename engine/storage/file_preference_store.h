// A preference store that keeps itself on disk, sealed, and survives a crash
// at any moment.
//
// Two slot files, progress.a and progress.b, are written alternately; each
// save writes one whole sealed snapshot with a generation one higher than
// the last over the older slot, then fsyncs it. The slot being written never holds the newest
// valid state, so a save torn at any byte leaves the previous state intact
// in the other slot, and a load (highest valid generation wins) yields either
// the complete old or the complete new state.
//
// A slot whose contents fail to load is renamed to <slot>.damaged-<n> (the
// newest few are kept) before anything could overwrite it, and the store
// falls back to the other slot or to defaults, saying so in one log line.
// A slot that is there but cannot be read (no permission, a link, a folder
// in its place) may hold the newest progress: the store plays from what it
// could read and writes nothing. So it does, reading nothing either, when
// the folder is a link or others may change it, or cannot be created.
// Every file is reached through the folder's descriptor, never through a
// link. Nothing here throws or aborts on bad files or failing disks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/durable_file.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/sealed_snapshot.h"

namespace engine {

class FilePreferenceStore : public PreferenceStore {
 public:
  using Logger = std::function<void(std::string_view line)>;

  static constexpr const char* kSlotNames[2] = {"progress.a", "progress.b"};
  static constexpr int kDamagedKept = 3;  // per slot

  // Creates `directory` if missing and loads the newest valid slot. Always
  // returns a usable store.
  static std::unique_ptr<FilePreferenceStore> Open(const std::filesystem::path& directory,
                                                   const StoreKey& key, Logger logger = {});
  ~FilePreferenceStore() override;

  FilePreferenceStore(const FilePreferenceStore&) = delete;
  FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

  // False once the store has given up on the disk for this run (no usable
  // folder, an unreadable slot, a damaged slot it could not move aside).
  bool persistent() const { return persistent_; }
  // True when the folder was opened and found to be the user's own; the
  // other files kept beside the progress are then safe to use.
  bool folderAccepted() const { return folderAccepted_; }
  // Of the state loaded or last saved; 0 when nothing was ever saved.
  std::uint64_t generation() const { return generation_; }
  const std::filesystem::path& directory() const { return directory_; }
  // Runs after each save that reached the slot file; where the file system
  // is itself a cache (a browser's), this makes the save durable.
  void SetAfterSave(std::function<void()> hook) { afterSave_ = std::move(hook); }

 protected:
  void OnChanged(const std::string& key, const Value& value) override;

 private:
  FilePreferenceStore(std::filesystem::path directory, const StoreKey& key, Logger logger);
  void Load();
  void Save();
  void Log(const std::string& line);
  std::filesystem::path SlotPath(int slot) const { return directory_ / kSlotNames[slot]; }

  std::filesystem::path directory_;
  durable::Folder folder_;
  StoreKey key_;
  Logger logger_;
  std::function<void()> afterSave_;
  bool persistent_ = true;
  bool folderAccepted_ = false;
  bool saveFailing_ = false;  // logs once per run of failed saves
  std::uint64_t generation_ = 0;
  int nextSlot_ = 0;
  bool slotOnDisk_[2] = {false, false};
  // Reused between saves.
  std::vector<std::uint8_t> plain_, sealed_;
};

}  // namespace engine
