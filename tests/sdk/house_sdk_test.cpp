#include "sdk/house_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sdk/overlay.h"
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
  EXPECT_TRUE(answered);
}

TEST_F(HouseSdkTest, AnOlderOwnerGoingAwayLeavesTheNewerOneInstalled) {
  auto older = std::make_unique<sdk::HouseSdk>(eng, sdk::AdsSettings{Mode::Never, 0});
  sdk::HouseSdk newer(eng, {Mode::Always, 0});
  older.reset();
  EXPECT_EQ(&PublisherSdk::advertisement(), &newer.advertisement());
  EXPECT_EQ(&PublisherSdk::privacy(), &newer.privacy());
}

struct WrapCase {
  const char* text;
  size_t width;
  const char* wrapped;
};

TEST(SdkWrapTest, BreaksAtSpacesOrBetweenCharactersNeverInsideOne) {
  const WrapCase cases[] = {
      {"short", 10, "short"},
      {"We use your data only", 10, "We use\nyour data\nonly"},
      {"two  spaces", 20, "two spaces"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"我们仅使用您的数据", 4, "我们仅使\n用您的数\n据"},
      {"", 5, ""},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sdk::overlay::Wrap(c.text, c.width), c.wrapped);
  }
}

}  // namespace
}  // namespace sdktest
