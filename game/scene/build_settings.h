// Settings supplied with the build: the progress store's key and the
// addresses of the publisher's pages. Read from build_settings.json, which
// is built into the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

struct BuildSettings {
  std::string storeKeyHex;  // 64 hex digits
  std::string facebookURL, facebookPage, twitterURL, twitterPage;
};

// The settings in `json`, or nothing with the reason in `error`.
std::optional<BuildSettings> ParseBuildSettings(std::string_view json,
                                                std::string* error = nullptr);
// The settings built into the program.
const BuildSettings& BuiltInSettings();

}  // namespace game
