// A recorded round as a link's fragment: compact, URL-safe, and refused
// with one line when it is damaged.
#include "game/replay/watch_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

Replay ARound() {
  Replay r;
  r.trackSeed = 0xfeed'beef'0000'0001ULL;
  r.playSeed = 77;
  r.start.activeBall = 25;
  r.start.theme = 3;
  r.frameTicks.assign(500, kTicksPerSecond / 60);
  r.frameTicks[7] = 45;
  r.events = {{90, kReplayPress}, {91, kReplayRelease}, {171, kReplayPress}};
  r.result.points = 4;
  r.result.frames = 500;
  return r;
}

TEST(ReplayLink, ARoundComesBackWholeFromItsLink) {
  const Replay round = ARound();
  const std::string link = ReplayLinkFragment(round);
  ASSERT_TRUE(link.starts_with("#r="));
  // Nothing an address bar or a message would change or cut.
  EXPECT_EQ(
      link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 3),
      std::string::npos);
  std::string error;
  const auto back = ReplayFromLinkFragment(link, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, round);
  // The same without its "#r=".
  EXPECT_TRUE(ReplayFromLinkFragment(link.substr(3), &error)) << error;
}

TEST(ReplayLink, Base64UrlOfEveryLengthRoundTrips) {
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < 12; ++n) {
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(FromBase64Url(Base64Url(bytes), back));
    EXPECT_EQ(back, bytes);
    bytes.push_back(static_cast<std::uint8_t>(0xF0 + n));
  }
  const std::uint8_t urlPair[] = {0xfb, 0xff};
  EXPECT_EQ(Base64Url(urlPair), "-_8");  // the URL-safe pair, no padding
}

TEST(ReplayLink, ADamagedLinkIsRefusedWithOneLine) {
  const std::string good = ReplayLinkFragment(ARound());
  const std::vector<std::string> bad = {
      "",
      "#r=",
      "#r=A",                           // less than a byte
      "#r=abc+def/ghi=",                // plain base64, not the URL's
      "#r=aGVsbG8gd29ybGQ",             // well-formed, but not a round
      good.substr(0, good.size() / 2),  // cut in the middle
      good.substr(0, 12),               // cut in the header
      good + "%20",                     // something added
  };
  for (const std::string& link : bad) {
    SCOPED_TRACE(link.substr(0, 40));
    std::string error;
    EXPECT_FALSE(ReplayFromLinkFragment(link, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace game
