/*
 * Picks the default folder from the environment and opens the store in a given one, with the key
 * parsed first so that an unusable key leaves the disk alone.
 */
#include "host/progress_folder.h"

#include <cstdlib>

#include "game/scene/build_settings.h"

namespace host {

std::filesystem::path DefaultProgressFolder() {
  // A variable that is set but empty counts as unset; otherwise the path would become relative to
  // the working directory.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::filesystem::path(data) / "turnroll";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "turnroll";
  }
  return {};
}

std::unique_ptr<ProgressFolder> OpenProgressFolder(const std::filesystem::path& directory,
                                                   std::function<void(std::string_view)> log,
                                                   std::string* error) {
  const auto key = engine::ParseStoreKey(game::BuiltInSettings().storeKeyHex);
  if (!key.key) {
    if (error) *error = "the store key in the build settings is unusable: " + key.error;
    return nullptr;
  }
  auto folder = std::make_unique<ProgressFolder>();
  folder->directory = directory;
  // A store is set even for a refused folder; folderAccepted() then makes the file names empty.
  folder->store = engine::FilePreferenceStore::Open(directory, *key.key, std::move(log));
  return folder;
}

}  // namespace host
