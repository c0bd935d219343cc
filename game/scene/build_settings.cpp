/*
 * Reads the build's settings from JSON text into a struct of strings, refusing the whole set at
 * the first fault. BuiltInSettings runs that parser once on the embedded text and stops the
 * program if it fails, so its callers always get a complete set. AllowedAddresses then picks out
 * the entries that are addresses.
 */
#include "game/scene/build_settings.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "game/common/embedded_assets.h"

namespace game {

std::optional<BuildSettings> ParseBuildSettings(std::string_view json, std::string* error) {
  // With exceptions off, malformed text yields a discarded value, which is not an object, so the
  // check below catches bad syntax as well as a wrong top-level type.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    if (error) *error = "build settings are not a JSON object";
    return std::nullopt;
  }
  BuildSettings settings;
  // Pairs a JSON key with the member it fills, so one loop serves all the fields. A new setting
  // needs a row in this table, or it stays empty without an error.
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
    auto it = doc.find(f.name);
    // Each key is required and must hold a string; a number or null counts as lacking. Keys not in
    // the table are ignored.
    if (it == doc.end() || !it->is_string()) {
      if (error) *error = std::string("build settings lack the text \"") + f.name + "\"";
      return std::nullopt;
    }
    settings.*f.member = it->get<std::string>();
  }
  // The web page must name the same app as androidAppId: an id of "a.b" requires an ending of
  // "?id=a.b". The size test comes first so that the subtraction can't wrap below zero, and it
  // also refuses an address that is nothing but the suffix.
  const std::string idSuffix = "?id=" + settings.androidAppId;
  const std::string& web = settings.androidStoreWebURL;
  if (web.size() <= idSuffix.size() ||
      web.compare(web.size() - idSuffix.size(), idSuffix.size(), idSuffix) != 0) {
    if (error)
      *error = "the build settings' \"androidStoreWebURL\" does not end in \"" + idSuffix + "\"";
    return std::nullopt;
  }
  return settings;
}

// This list is kept by hand, apart from the parser's table: a new address must be added here too,
// or it will parse but not be among the allowed ones. The strings are copies, so the result may
// outlive `s`.
std::vector<std::string> AllowedAddresses(const BuildSettings& s) {
  return {s.facebookURL,       s.facebookPage,     s.twitterURL,      s.twitterPage,
          s.tesohaFacebookURL, s.tesohaTwitterURL, s.androidStoreURL, s.androidStoreWebURL,
          s.iphoneStoreURL,    s.hoplinAndroidURL, s.hoplinIphoneURL, s.strabonAndroidURL,
          s.strabonIphoneURL};
}

const BuildSettings& BuiltInSettings() {
  // A local static is initialised on the first call, once even if threads race, and the returned
  // reference stays valid until the program's static objects are destroyed.
  static const BuildSettings settings = [] {
    std::string error;
    auto parsed = ParseBuildSettings(assets::kBuildSettingsJson, &error);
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
