// The game as started: every address of the build settings opens, the
// studio's two activity methods open its two pages where there is no
// activity, and the settings' ids are not addresses the game may open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "game/common/embedded_assets.h"
#include "game/scene/build_settings.h"
#include "host/game_host.h"

namespace {

// Returns null when the start fails: EXPECT_TRUE only records the error text, as an ASSERT can't
// be used in a function that returns a value. Each caller therefore asserts the pointer before
// using it. The platform is passed by reference, so callers declare it before the game, and it is
// destroyed after it.
std::unique_ptr<host::GameHost> Start(backends::HeadlessPlatform& platform) {
  host::HostConfig config;
  config.tutorialDone = true;
  std::string error;
  auto game = host::GameHost::Start(platform, config, &error);
  EXPECT_TRUE(game) << error;
  return game;
}

TEST(BuildSettingsUrls, EveryAddressOfTheSettingsOpensAndNothingElse) {
  const game::BuildSettings& s = game::BuiltInSettings();
  backends::HeadlessPlatform platform;
  auto game = Start(platform);
  ASSERT_TRUE(game);
  const std::vector<std::string> addresses = game::AllowedAddresses(s);
  for (const std::string& address : addresses) game->engine().OpenUrl(address);
  // Comparing whole vectors checks order and count too: an address dropped, repeated or altered on
  // its way to the platform fails here.
  EXPECT_EQ(platform.openedUrls, addresses);
  EXPECT_TRUE(platform.log.empty());

  // Without this the addresses opened above would still be in the list and fail the empty check
  // below.
  platform.openedUrls.clear();
  for (const std::string& notAddress :
       {s.androidAppId, s.iphoneAppId, s.hoplinAndroidId, s.strabonIphoneId, s.storeKeyHex})
    game->engine().OpenUrl(notAddress);
  EXPECT_TRUE(platform.openedUrls.empty());
}

TEST(BuildSettingsUrls, TheStudiosActivityMethodsOpenItsPagesOffAndroid) {
  const game::BuildSettings& s = game::BuiltInSettings();
  backends::HeadlessPlatform platform;
  auto game = Start(platform);
  ASSERT_TRUE(game);
  game->engine().CallActivityMethod(game::kFacebookTesohaMethod);
  game->engine().CallActivityMethod(game::kTwitterTesohaMethod);
  // The platform still gets both calls by name, in order; the pages open in addition to them.
  EXPECT_EQ(platform.activityCalls,
            (std::vector<std::string>{"FacebookAndroidLikeTesoha", "TwitterTesohaFollow"}));
  EXPECT_EQ(platform.openedUrls,
            (std::vector<std::string>{s.tesohaFacebookURL, s.tesohaTwitterURL}));
}

TEST(BuildSettingsUrls, TheSettingsLackingAnAddressAreRefusedWithItsName) {
  const game::assets::TextField texts[] = {{"storeKey", "00"},
                                           {"facebookURL", "https://a.example/"}};
  std::string error;
  EXPECT_FALSE(game::ReadBuildSettings(texts, &error));
  // The name looked for is one the list lacks; "facebookURL", which it has, would not match.
  EXPECT_NE(error.find("facebookPage"), std::string::npos) << error;
}

// The share message carries this address: it must be the store's page of
// this very app.
TEST(BuildSettingsUrls, TheAndroidWebPageMustEndInTheAppsId) {
  const auto built = game::assets::kBuildSettings;
  // The unchanged settings must read first, so that a refusal below can only come from the changed
  // page.
  ASSERT_TRUE(game::ReadBuildSettings(built));
  std::vector<game::assets::TextField> texts(built.begin(), built.end());
  auto page = std::find_if(texts.begin(), texts.end(), [](const game::assets::TextField& t) {
    return std::string_view(t.name) == "androidStoreWebURL";
  });
  ASSERT_NE(page, texts.end());
  // In turn: another app's id, no id at all, the right id with text after it, and the right ending
  // with no page before it.
  for (const char* wrong : {"https://play.google.com/store/apps/details?id=com.brindlex.hoplin",
                            "https://play.google.com/store/apps/details?id=",
                            "https://play.google.com/store/apps/details?id=com.brindlex.turnroll&x",
                            "?id=com.brindlex.turnroll"}) {
    SCOPED_TRACE(wrong);
    page->value = wrong;
    std::string error;
    EXPECT_FALSE(game::ReadBuildSettings(texts, &error));
    EXPECT_NE(error.find("androidStoreWebURL"), std::string::npos) << error;
  }
}

}  // namespace
