/*
 * Keeps the one advertisement and the one privacy form that the whole program shares. Both
 * pointers start at do-nothing objects and return to them on null, so the accessors can
 * dereference without a check.
 */
#include "sdk/publisher_sdk.h"

namespace sdk {
namespace {

class NoAdvertisement final : public Advertisement {
 public:
  bool IsRewardedVideoAvailable() override { return false; }
  void NotifyRewardedOpportunity(std::string_view) override {}
  void ShowRewardedVideo(std::string_view, std::function<void(bool)> done) override {
    // Answers within the call itself, so a caller waiting for the result still gets one, without a
    // reward.
    if (done) done(false);
  }
};

class NoPrivacy final : public Privacy {
 public:
  void ShowPrivacyForm(std::function<void()> onDismissed) override {
    if (onDismissed) onDismissed();
  }
};

NoAdvertisement gNoAdvertisement;
NoPrivacy gNoPrivacy;
Advertisement* gAdvertisement = &gNoAdvertisement;
Privacy* gPrivacy = &gNoPrivacy;

}  // namespace

Advertisement& PublisherSdk::advertisement() { return *gAdvertisement; }
Privacy& PublisherSdk::privacy() { return *gPrivacy; }

void PublisherSdk::Install(Advertisement* advertisement, Privacy* privacy) {
  // Each call sets both pointers; to keep one, pass its current address, as ~HouseSdk does.
  gAdvertisement = advertisement ? advertisement : &gNoAdvertisement;
  gPrivacy = privacy ? privacy : &gNoPrivacy;
}

}  // namespace sdk
