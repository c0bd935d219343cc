/*
 * Turns a list of named texts into one BuildSettings, accepting it only when every expected name
 * is present and the Android web address agrees with the app id. BuiltInSettings runs that reading
 * over the embedded texts on its first call and keeps the result for later callers.
 * AllowedAddresses then picks the openable addresses out of such a filled struct.
 */
#include "game/scene/build_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace game {

std::optional<BuildSettings> ReadBuildSettings(std::span<const assets::TextField> texts,
                                               std::string* error) {
  BuildSettings settings;
  // Pairs a text's name with the member it fills, so one loop serves all settings; a new setting
  // needs a row here or its member stays empty.
  struct Field {
    const char* name;
    std::string BuildSettings::*member;
  };
  for (const Field& f : {Field{"storeKey", &BuildSettings::storeKeyHex},
                         Field{"facebookURL", &BuildSettings::facebookURL},
                         Field{"facebookPage", &BuildSettings::facebookPage},
                         Field{"twitterURL", &BuildSettings::twitterURL},
                         Field{"twitterPage", &BuildSettings::twitterPage},
                         Field{"tesohaFacebookURL", &BuildSettings::tesohaFacebookURL},
                         Field{"tesohaTwitterURL", &BuildSettings::tesohaTwitterURL},
                         Field{"androidAppId", &BuildSettings::androidAppId},
                         Field{"androidStoreURL", &BuildSettings::androidStoreURL},
                         Field{"androidStoreWebURL", &BuildSettings::androidStoreWebURL},
                         Field{"iphoneAppId", &BuildSettings::iphoneAppId},
                         Field{"iphoneStoreURL", &BuildSettings::iphoneStoreURL},
                         Field{"hoplinAndroidId", &BuildSettings::hoplinAndroidId},
                         Field{"hoplinAndroidURL", &BuildSettings::hoplinAndroidURL},
                         Field{"hoplinIphoneId", &BuildSettings::hoplinIphoneId},
                         Field{"hoplinIphoneURL", &BuildSettings::hoplinIphoneURL},
                         Field{"strabonAndroidId", &BuildSettings::strabonAndroidId},
                         Field{"strabonAndroidURL", &BuildSettings::strabonAndroidURL},
                         Field{"strabonIphoneId", &BuildSettings::strabonIphoneId},
                         Field{"strabonIphoneURL", &BuildSettings::strabonIphoneURL}}) {
    // The first match wins if a name occurs twice, and names not in the table are ignored.
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const assets::TextField& t) {
      return std::string_view(t.name) == f.name;
    });
    // Only presence is checked: an empty value passes, and so does a key of any length.
    if (it == texts.end()) {
      if (error) *error = std::string("build settings lack the text \"") + f.name + "\"";
      return std::nullopt;
    }
    settings.*f.member = it->value;
  }
  const std::string idSuffix = "?id=" + settings.androidAppId;
  const std::string& web = settings.androidStoreWebURL;
  // An id of "a.b" gives the suffix "?id=a.b", 7 characters, so an address of 7 or fewer is
  // refused. Testing the length first also keeps the subtraction below from wrapping round.
  if (web.size() <= idSuffix.size() ||
      web.compare(web.size() - idSuffix.size(), idSuffix.size(), idSuffix) != 0) {
    if (error)
      *error = "the build settings' \"androidStoreWebURL\" does not end in \"" + idSuffix + "\"";
    return std::nullopt;
  }
  return settings;
}

// Listed by hand, so an address member added to the struct must be added here too.
std::vector<std::string> AllowedAddresses(const BuildSettings& s) {
  return {s.facebookURL,       s.facebookPage,     s.twitterURL,      s.twitterPage,
          s.tesohaFacebookURL, s.tesohaTwitterURL, s.androidStoreURL, s.androidStoreWebURL,
          s.iphoneStoreURL,    s.hoplinAndroidURL, s.hoplinIphoneURL, s.strabonAndroidURL,
          s.strabonIphoneURL};
}

const BuildSettings& BuiltInSettings() {
  // Initialised once, even with several threads calling, and the returned reference stays valid
  // until the program exits.
  static const BuildSettings settings = [] {
    std::string error;
    auto parsed = ReadBuildSettings(assets::kBuildSettings, &error);
    if (!parsed) {
      // The file is part of the source tree; a broken one is a build fault.
      std::fprintf(stderr, "turnroll: %s\n", error.c_str());
      std::abort();
    }
    return *parsed;
  }();
  return settings;
}

}  // namespace game
