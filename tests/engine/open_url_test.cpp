// Addresses reach the platform only when the build settings hold them whole;
// every other one is refused with one log line and opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"

namespace {

using engine::Engine;

// The list mixes web pages with app schemes, and all of them are matched by the same rule.
const std::vector<std::string> kAllowed = {
    "https://www.facebook.com/brindlexgames",
    "fb://page/100000000000001",
    "twitter://user?user_id=1000000001",
    "market://details?id=com.brindlex.turnroll",
};

// The fixture keeps two records apart: trace collects the engine's trace lines, platform.log the
// lines logged through the platform. The platform is declared before the engine because the engine
// is built from it.
struct OpenUrlTest : ::testing::Test {
  backends::HeadlessPlatform platform;
  Engine eng{platform, 1};
  std::vector<std::string> trace;
  OpenUrlTest() {
    eng.trace().SetSink([this](std::string_view line) { trace.emplace_back(line); });
    eng.SetAllowedUrls(kAllowed);
  }
};

TEST_F(OpenUrlTest, OnlyWholeAddressesOfTheSettingsOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  // The refused cases sit close to an allowed address: a lookalike host, a longer path, an added
  // query or fragment, upper case, a leading space, a trailing newline. The address with length 39
  // is the 38 allowed characters plus a NUL, which a comparison that stops at the NUL would let
  // through.
  const std::vector<Case> cases = {
      {"https://www.facebook.com/brindlexgames", true},
      {"fb://page/100000000000001", true},
      {"twitter://user?user_id=1000000001", true},
      {"market://details?id=com.brindlex.turnroll", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://www.facebook.com.example.net/brindlexgames", false},
      {"https://www.faceb00k.com/brindlexgames", false},
      {"https://www.facebook.com/brindlexgames/evil", false},
      {"https://www.facebook.com/brindlexgames?next=https://elsewhere.example", false},
      {"https://www.facebook.com/brindlexgames#x", false},
      {"HTTPS://WWW.FACEBOOK.COM/BRINDLEXGAMES", false},
      {" https://www.facebook.com/brindlexgames", false},
      {"https://www.facebook.com/brindlexgames\n", false},
      {std::string("https://www.facebook.com/brindlexgames\0", 39), false},
      {"https://www.facebook.com/brindlex\x01games", false},
      {"", false},
      {"https://www.facebook.com/" + std::string(100000, 'a'), false},
      {"market://details?id=com.brindlex.turnroll&referrer=x", false},
  };
  for (const Case& c : cases) {
    // Both records are emptied for each address, so the counts below belong to one call.
    platform.openedUrls.clear();
    platform.log.clear();
    eng.OpenUrl(c.url);
    // Some addresses hold control characters or 100000 letters, so the label for a failure goes
    // through Printable first.
    SCOPED_TRACE(engine::UrlGuard::Printable(c.url));
    if (c.opens) {
      EXPECT_EQ(platform.openedUrls, std::vector<std::string>{c.url});
      EXPECT_TRUE(platform.log.empty());
    } else {
      EXPECT_TRUE(platform.openedUrls.empty());
      ASSERT_EQ(platform.log.size(), 1u);
      EXPECT_NE(platform.log[0].find("address not opened"), std::string::npos);
      // The line stays one printable line of bounded length.
      EXPECT_EQ(platform.log[0].find('\n'), std::string::npos);
      // The longest case has 100025 characters, so a line that quoted it whole would break this
      // bound. The extra 100 leave room for the words around the address.
      EXPECT_LT(platform.log[0].size(), engine::UrlGuard::kMaxLength + 100);
    }
  }
}

TEST_F(OpenUrlTest, OpenedAddressesAreTracedAndRefusedOnesAreNot) {
  eng.OpenUrl("fb://page/100000000000001");
  // This address differs from the allowed one in its last digit alone.
  eng.OpenUrl("fb://page/100000000000002");
  std::vector<std::string> urls;
  for (const std::string& line : trace)
    if (line.find("\"ev\":\"url\"") != std::string::npos) urls.push_back(line);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_NE(urls[0].find("\"address\":\"fb://page/100000000000001\""), std::string::npos);
}

// This test does without the fixture, whose constructor hands in the settings. With none set, even
// an address from kAllowed is refused and logged.
TEST(OpenUrl, NothingOpensBeforeTheSettingsAreHandedIn) {
  backends::HeadlessPlatform platform;
  Engine eng{platform, 1};
  eng.OpenUrl("https://www.facebook.com/brindlexgames");
  EXPECT_TRUE(platform.openedUrls.empty());
  EXPECT_EQ(platform.log.size(), 1u);
}

TEST(OpenUrl, SettingsThatCouldNeverOpenAreNamedAndLeftOut) {
  backends::HeadlessPlatform platform;
  Engine eng{platform, 1};
  eng.SetAllowedUrls({"", "no scheme here", "https://ok.example/"});
  // Counted before the opens below, because refusing the empty address writes a line of its own.
  EXPECT_EQ(platform.log.size(), 2u);
  // The empty address was among the settings but left out, so asking for exactly that text still
  // opens nothing.
  eng.OpenUrl("");
  eng.OpenUrl("https://ok.example/");
  EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://ok.example/"});
}

TEST_F(OpenUrlTest, TheActivityBridgeFallsBackToItsStandInThroughTheGuard) {
  eng.SetActivityStandIn("TwitterTesohaFollow", "twitter://user?user_id=1000000001");
  // A stand-in outside the settings is refused like any other address.
  eng.SetActivityStandIn("FacebookAndroidLikeTesoha", "https://elsewhere.example/");
  eng.CallActivityMethod("TwitterTesohaFollow");
  eng.CallActivityMethod("FacebookAndroidLikeTesoha");
  eng.CallActivityMethod("NoSuchMethod");
  EXPECT_EQ(platform.activityCalls,
            (std::vector<std::string>{"TwitterTesohaFollow", "FacebookAndroidLikeTesoha",
                                      "NoSuchMethod"}));
  EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"twitter://user?user_id=1000000001"});
  EXPECT_EQ(platform.log.size(), 2u);
  int bridges = 0;
  for (const std::string& line : trace)
    if (line.find("\"ev\":\"bridge\"") != std::string::npos) ++bridges;
  // The bridge event is traced for each call, whether or not a page opened.
  EXPECT_EQ(bridges, 3);
}

// A platform with the activity: the call is its alone, no page opens.
TEST(OpenUrl, AnActivityThatTakesTheCallOpensNoStandIn) {
  struct WithActivity final : engine::Platform {
    int screenWidth() const override { return 1; }
    int screenHeight() const override { return 1; }
    void ShowToast(std::string_view) override {}
    void Quit() override {}
    void Log(std::string_view) override {}
    void OpenUrl(std::string_view url) override { openedUrls.emplace_back(url); }
    bool CallActivityMethod(std::string_view method) override {
      activityCalls.emplace_back(method);
      return true;
    }
    std::vector<std::string> openedUrls, activityCalls;
  } platform;
  Engine eng{platform, 1};
  eng.SetAllowedUrls(kAllowed);
  eng.SetActivityStandIn("TwitterTesohaFollow", "twitter://user?user_id=1000000001");
  eng.CallActivityMethod("TwitterTesohaFollow");
  EXPECT_EQ(platform.activityCalls.size(), 1u);
  EXPECT_TRUE(platform.openedUrls.empty());
}

}  // namespace
