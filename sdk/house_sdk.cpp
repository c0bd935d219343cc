#include "sdk/house_sdk.h"

namespace sdk {

HouseSdk::HouseSdk(engine::Engine& engine, AdsSettings ads, std::filesystem::path privacyFile,
                   const engine::ui::Style& style)
    : advertisement_(engine, ads, style), privacy_(engine, std::move(privacyFile), style) {
  PublisherSdk::Install(&advertisement_, &privacy_);
}

HouseSdk::~HouseSdk() {
  // A later HouseSdk may have installed its own members meanwhile; keep those.
  Advertisement* ad = &PublisherSdk::advertisement();
  Privacy* privacy = &PublisherSdk::privacy();
  PublisherSdk::Install(ad == &advertisement_ ? nullptr : ad,
                        privacy == &privacy_ ? nullptr : privacy);
}

}  // namespace sdk
