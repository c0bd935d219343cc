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
// A slot that fails to load is renamed to <slot>.damaged-<n> (the newest few
// are kept) before anything could overwrite it, and the store falls back to
// the other slot or to defaults, saying so in one log line. When the
// directory cannot be written the store keeps working from memory. Nothing
// here throws or aborts on bad files or failing disks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // False once the store has given up on the disk for this run (no
  // directory, a damaged slot it could not move aside).
  bool persistent() const { return persistent_; }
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
  StoreKey key_;
  Logger logger_;
  std::function<void()> afterSave_;
  bool persistent_ = true;
  bool saveFailing_ = false;  // logs once per run of failed saves
  std::uint64_t generation_ = 0;
  int nextSlot_ = 0;
  bool slotOnDisk_[2] = {false, false};
  // Reused between saves.
  std::vector<std::uint8_t> plain_, sealed_;
};

}  // namespace engine
