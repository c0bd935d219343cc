// Where the player's progress lives and how it is opened: the encrypted
// store with the build's key, the game services' records, the privacy
// choice, the comfort switches and the day's best, all in one folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/file_preference_store.h"

namespace host {

// $XDG_DATA_HOME/turnroll, else ~/.local/share/turnroll; empty when neither
// is known.
std::filesystem::path DefaultProgressFolder();

struct ProgressFolder {
  std::filesystem::path directory;
  std::unique_ptr<engine::FilePreferenceStore> store;
  // Empty when the folder was refused (a link, others may write to it):
  // nothing is then kept there.
  std::string servicesFile() const { return FileIn("services.txt"); }
  std::string privacyFile() const { return FileIn("privacy.txt"); }
  std::string comfortFile() const { return FileIn("comfort.txt"); }
  std::string dailyFile() const { return FileIn("daily.txt"); }

 private:
  std::string FileIn(const char* name) const {
    return store && store->folderAccepted() ? (directory / name).string() : std::string();
  }
};

// Null with the reason in `error` when the build's key is unusable; a folder
// that cannot be written still gives a (memory-only) store.
std::unique_ptr<ProgressFolder> OpenProgressFolder(const std::filesystem::path& directory,
                                                   std::function<void(std::string_view)> log,
                                                   std::string* error);

}  // namespace host
