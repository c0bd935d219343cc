// The engine's platform in a browser tab: the screen is the canvas's
// backing store, toasts are kept for the app to draw over the game, the log
// goes to the browser console, and Quit is handed to the page (which goes
// back to its start instead of closing the tab). Its kind comes from the
// user agent; addresses open in the browser.
#pragma once

#include <string>

#include "engine/platform/platform.h"

namespace backends::web {

class WebPlatform final : public engine::Platform {
 public:
  static constexpr double kToastSeconds = 2.0;

  WebPlatform();
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  void ShowToast(std::string_view text) override;
  void Quit() override { quitRequested_ = true; }
  void Log(std::string_view line) override;
  engine::PlatformKind kind() const override { return kind_; }
  // A new tab; where pop-ups are blocked, this tab goes there instead.
  void OpenUrl(std::string_view url) override;

  void SetScreenSize(int width, int height);
  void SetNow(double seconds) { now_ = seconds; }
  const std::string* toast() const;
  bool quitRequested() const { return quitRequested_; }

  // From a user agent string; a phone that is neither is Other.
  static engine::PlatformKind KindFromUserAgent(std::string_view userAgent);
  // The browser's preferred language tag, e.g. "ru-RU".
  static std::string BrowserLanguage();

 private:
  int width_ = 1, height_ = 1;
  double now_ = 0;
  std::string toast_;
  double toastUntil_ = -1;
  bool quitRequested_ = false;
  engine::PlatformKind kind_ = engine::PlatformKind::Other;
};

}  // namespace backends::web
