// The house SDK for an engine: builds the house ads and the privacy form and
// installs them behind PublisherSdk for as long as it lives.
//
//   sdk::HouseSdk sdk(engine, *sdk::ParseAdsSetting("always"), dataDir / "privacy");
#pragma once

#include <filesystem>

#include "engine/engine.h"
#include "engine/ui/style.h"
#include "sdk/house_advertisement.h"
#include "sdk/house_privacy.h"

namespace sdk {

class HouseSdk {
 public:
  // Declare it after the engine, so it goes first. An empty privacyFile
  // keeps the privacy choice in memory. The overlays take their colours,
  // sizes and fonts from the game's `style`.
  explicit HouseSdk(engine::Engine& engine, AdsSettings ads = {},
                    std::filesystem::path privacyFile = {}, const engine::ui::Style& style = {});
  // Uninstalls whichever of its members are still the installed ones.
  ~HouseSdk();
  HouseSdk(const HouseSdk&) = delete;
  HouseSdk& operator=(const HouseSdk&) = delete;

  HouseAdvertisement& advertisement() { return advertisement_; }
  HousePrivacy& privacy() { return privacy_; }

 private:
  HouseAdvertisement advertisement_;
  HousePrivacy privacy_;
};

}  // namespace sdk
