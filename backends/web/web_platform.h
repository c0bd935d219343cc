// The engine's platform in a browser tab, from the worker the game runs in:
// the screen is the canvas's backing store, toasts are kept for the app to
// draw over the game, the log goes to the page's console, and Quit is
// handed to the page (which goes back to its start instead of closing the
// tab). Its kind comes from the page's user agent; addresses open in the
// browser. A share goes to the page with the frame's picture, a few
// milliseconds after the tap, while its user activation still holds; there
// it goes to the Web Share API as a file where the browser can share files,
// elsewhere the picture is downloaded and the message copied, with a toast.
#pragma once

#include <string>

#include "backends/desktop/screen_platform.h"

namespace backends::web {

class WebPlatform final : public desktop::ScreenPlatform {
 public:
  WebPlatform();
  // Also in the console, where a tester can see it.
  void ShowToast(std::string_view text) override;
  engine::PlatformKind kind() const override { return kind_; }
  // http(s) in a new tab without an opener; a blocked pop-up opens nothing
  // and this tab stays. App links are not followed (web_platform.cpp).
  void OpenUrl(std::string_view url) override;
  bool CanVibrate() const override;
  void Vibrate(int milliseconds) override;
  bool PrefersReducedMotion() const override;

  // The download-and-copy path's outcome, from the page: the toast.
  void ShareFallbackDone(bool downloaded, bool copied);
  // Progress cannot be kept in this browser (no storage, or it failed): a
  // player has no console, so a toast says so, once per launch.
  void ProgressNotKept();

  // From a user agent string; a phone that is neither is Other.
  static engine::PlatformKind KindFromUserAgent(std::string_view userAgent);
  // The browser's preferred language tag, e.g. "ru-RU".
  static std::string BrowserLanguage();

 private:
  void Deliver(const Share& share) override;

  engine::PlatformKind kind_ = engine::PlatformKind::Other;
  bool toldNotKept_ = false;
};

}  // namespace backends::web
