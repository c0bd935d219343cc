/*
 * Checks that a HouseSdk puts its advertisement and privacy members behind the static PublisherSdk
 * accessors while it lives, and that its end takes back only what is still its own.
 */
#include "sdk/house_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/sdk/sdk_fixture.h"

namespace sdktest {
namespace {

using Mode = sdk::AdsSettings::Mode;
using sdk::PublisherSdk;

class HouseSdkTest : public SdkTest {};

TEST_F(HouseSdkTest, InstallsItsMembersForItsLifetime) {
  {
    sdk::HouseSdk house(eng, {Mode::Always, 0});
    EXPECT_EQ(&PublisherSdk::advertisement(), &house.advertisement());
    EXPECT_EQ(&PublisherSdk::privacy(), &house.privacy());
    EXPECT_TRUE(PublisherSdk::advertisement().IsRewardedVideoAvailable());
    int dismissed = 0;
    PublisherSdk::privacy().ShowPrivacyForm([&] { ++dismissed; });
    EXPECT_TRUE(house.privacy().formShown());
    ASSERT_TRUE(eng.touchControls().Find("PrivacyCloseButton")->Tap());
    Frames(2);
    EXPECT_EQ(dismissed, 1);
  }
  // Back to the members that offer nothing.
  EXPECT_FALSE(PublisherSdk::advertisement().IsRewardedVideoAvailable());
  bool answered = false;
  PublisherSdk::privacy().ShowPrivacyForm([&] { answered = true; });
  // No frame has run: unlike the house form, this member answers inside the call.
  EXPECT_TRUE(answered);
}

TEST_F(HouseSdkTest, AnOlderOwnerGoingAwayLeavesTheNewerOneInstalled) {
  auto older = std::make_unique<sdk::HouseSdk>(eng, sdk::AdsSettings{Mode::Never, 0});
  sdk::HouseSdk newer(eng, {Mode::Always, 0});
  // The older one ends after the newer has taken its place, so its destructor must not reset the
  // accessors.
  older.reset();
  EXPECT_EQ(&PublisherSdk::advertisement(), &newer.advertisement());
  EXPECT_EQ(&PublisherSdk::privacy(), &newer.privacy());
}

}  // namespace
}  // namespace sdktest
