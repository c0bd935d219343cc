// The engine's platform on the desktop: the screen is the window's
// framebuffer, toasts are kept for the app to draw over the game, Quit asks
// the window to close, and the log goes to stderr.
#pragma once

#include <string>

#include "engine/platform/platform.h"

namespace backends::desktop {

class DesktopPlatform final : public engine::Platform {
 public:
  static constexpr double kToastSeconds = 2.0;

  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  void ShowToast(std::string_view text) override;
  void Quit() override { quitRequested_ = true; }
  void Log(std::string_view line) override;

  void SetScreenSize(int width, int height);
  // Wall-clock seconds, advanced by the app each frame (toasts expire by it).
  void SetNow(double seconds) { now_ = seconds; }
  // The toast to draw now, or null once it has expired.
  const std::string* toast() const;
  bool quitRequested() const { return quitRequested_; }

 private:
  int width_ = 1, height_ = 1;
  double now_ = 0;
  std::string toast_;
  double toastUntil_ = -1;
  bool quitRequested_ = false;
};

}  // namespace backends::desktop
