// The engine's platform on the desktop: the screen is the window's
// framebuffer, toasts are kept for the app to draw over the game, Quit asks
// the window to close, the log goes to stderr, and addresses go to the
// opener it is given (the system's in the app, a recording one in tests).
// When the other program takes over, the window's focus loss tells the game.
// Shares go to the share sheet it is given (share_sheet.h), whose word on
// the picture is the toast; without one, a share is one log line.
#pragma once

#include <string>
#include <string_view>

#include "backends/desktop/screen_platform.h"
#include "backends/desktop/share_sheet.h"
#include "backends/desktop/url_opener.h"
#include "engine/platform/url_guard.h"

namespace backends::desktop {

class DesktopPlatform final : public ScreenPlatform {
 public:
  explicit DesktopPlatform(UrlOpener& opener, ShareSheet* sheet = nullptr)
      : opener_(opener), sheet_(sheet) {}

  // Web addresses and the app links of the build settings; the engine has
  // already matched the whole address, this keeps any other scheme (file:,
  // a desktop entry's own) away from the system's opener whatever calls it.
  void OpenUrl(std::string_view url) override {
    const std::string scheme = engine::UrlGuard::SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "fb" && scheme != "twitter" &&
        scheme != "market" && scheme != "itms-apps") {
      Log("address not opened (scheme not opened on the desktop): " +
          engine::UrlGuard::Printable(url));
      return;
    }
    std::string error;
    if (!opener_.Open(std::string(url), error)) Log("address not opened: " + error);
  }

 private:
  void Deliver(const Share& share) override {
    if (!sheet_) {
      Log("nothing to share with on this desktop");
      return;
    }
    const ShareSheet::Outcome outcome =
        sheet_->Share(share.image.get(), share.fileName, share.message);
    if (outcome.saved.empty()) Log("screenshot not saved: " + outcome.problem);
    ShowToast(outcome.toast);
  }

  UrlOpener& opener_;
  ShareSheet* sheet_;
};

}  // namespace backends::desktop
