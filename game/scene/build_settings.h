// Settings supplied with the build: the progress store's key, the
// publisher's and the studio's pages, the game's store pages and the two
// sibling games' store ids and pages. Read from build_settings.json, which
// is built into the program; its addresses are the only ones the game may
// open (AllowedAddresses, handed to the engine at start-up).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/embedded_assets.h"

namespace game {

struct BuildSettings {
  std::string storeKeyHex;  // 64 hex digits
  // The publisher: web addresses and the links into the networks' apps.
  std::string facebookURL, facebookPage, twitterURL, twitterPage;
  // The studio's pages, which its Android activity would open.
  std::string tesohaFacebookURL, tesohaTwitterURL;
  // This game in the two stores; the Android store's web page (ending in
  // "?id=" and the app's id) is the one a shared message carries.
  std::string androidAppId, androidStoreURL, androidStoreWebURL, iphoneAppId, iphoneStoreURL;
  // The sibling games in the two stores.
  std::string hoplinAndroidId, hoplinAndroidURL, hoplinIphoneId, hoplinIphoneURL;
  std::string strabonAndroidId, strabonAndroidURL, strabonIphoneId, strabonIphoneURL;
};

// The names of the Android activity's methods that open the studio's pages.
inline constexpr std::string_view kFacebookTesohaMethod = "FacebookAndroidLikeTesoha";
inline constexpr std::string_view kTwitterTesohaMethod = "TwitterTesohaFollow";

// The settings among `texts` (the build's own are read from the file when
// the game is built), or nothing with the reason in `error`.
std::optional<BuildSettings> ReadBuildSettings(std::span<const assets::TextField> texts,
                                               std::string* error = nullptr);
// Every address in `settings` (not the ids or the key).
std::vector<std::string> AllowedAddresses(const BuildSettings& settings);
// The settings built into the program.
const BuildSettings& BuiltInSettings();

}  // namespace game
