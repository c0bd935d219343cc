// The desktop's addresses go to the opener it is given; here a recording
// one, so no test can start the system's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/desktop/desktop_platform.h"

namespace {

TEST(DesktopOpenUrl, WebAddressesAndAppLinksReachTheOpenerWhole) {
  backends::desktop::RecordingOpener opener;
  backends::desktop::DesktopPlatform platform(opener);
  // One argument, as given: spaces and shell characters are never split or read.
  const std::vector<std::string> passed = {"https://www.facebook.com/brindlexgames",
                                           "fb://page/100000000000001",
                                           "twitter://user?user_id=1000000001&x=$(reboot);`id`"};
  for (const std::string& url : passed) platform.OpenUrl(url);
  EXPECT_EQ(opener.opened, passed);
}

TEST(DesktopOpenUrl, OtherSchemesNeverReachTheOpener) {
  backends::desktop::RecordingOpener opener;
  backends::desktop::DesktopPlatform platform(opener);
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "--help",
                          "ssh://host", "smb://share/x", ""})
    platform.OpenUrl(url);
  EXPECT_TRUE(opener.opened.empty());
}

TEST(DesktopOpenUrl, AnOpenerThatCannotStartIsOneLogLine) {
  backends::desktop::RecordingOpener opener;
  opener.fail = true;
  backends::desktop::DesktopPlatform platform(opener);
  testing::internal::CaptureStderr();
  platform.OpenUrl("https://www.facebook.com/brindlexgames");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "turnroll: address not opened: refused by the test\n");
}

}  // namespace
