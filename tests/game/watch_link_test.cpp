// A recorded round as a link's fragment: compact, URL-safe, and refused
// with one line when it is damaged.
#include "game/replay/watch_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::replay {
namespace {

Replay ARound() {
  Replay r;
  r.trackSeed = 0xfeed'beef'0000'0001ULL;
  r.playSeed = 77;
  r.ballIndex = 25;
  r.floorTheme = 3;
  r.frameSeconds.assign(500, 1 / 60.0f);
  r.frameSeconds[7] = 0.031f;
  r.tapFrames = {90, 130, 171, 250};
  return r;
}

TEST(ReplayLink, ARoundComesBackWholeFromItsLink) {
  const Replay round = ARound();
  const std::string link = LinkFragment(round);
  ASSERT_TRUE(link.starts_with("#r="));
  // Nothing an address bar or a message would change or cut.
  EXPECT_EQ(
      link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 3),
      std::string::npos);
  Replay back;
  std::string error;
  ASSERT_TRUE(FromLinkFragment(link, back, error)) << error;
  EXPECT_EQ(back.trackSeed, round.trackSeed);
  EXPECT_EQ(back.playSeed, round.playSeed);
  EXPECT_EQ(back.ballIndex, round.ballIndex);
  EXPECT_EQ(back.floorTheme, round.floorTheme);
  EXPECT_EQ(back.frameSeconds, round.frameSeconds);
  EXPECT_EQ(back.tapFrames, round.tapFrames);
  // The same without its "#r=".
  ASSERT_TRUE(FromLinkFragment(link.substr(3), back, error)) << error;
}

TEST(ReplayLink, Base64UrlOfEveryLengthRoundTrips) {
  std::string bytes;
  for (int n = 0; n < 12; ++n) {
    std::string back;
    ASSERT_TRUE(FromBase64Url(Base64Url(bytes), back));
    EXPECT_EQ(back, bytes);
    bytes += static_cast<char>(0xF0 + n);
  }
  EXPECT_EQ(Base64Url("\xfb\xff"), "-_8");  // the URL-safe pair, no padding
}

TEST(ReplayLink, ADamagedLinkIsRefusedWithOneLine) {
  const std::string good = LinkFragment(ARound());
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
    Replay out;
    std::string error;
    EXPECT_FALSE(FromLinkFragment(link, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace game::replay
