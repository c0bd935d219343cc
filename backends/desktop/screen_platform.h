// What the desktop window and the browser canvas share as the engine's
// platform: the screen is a framebuffer the app draws into, a toast is kept
// for the app to draw over the game until it expires, Quit is a request the
// app's loop answers, and the log goes to stderr (the console, in a browser).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/platform/platform.h"

namespace backends::desktop {

class ScreenPlatform : public engine::Platform {
 public:
  static constexpr double kToastSeconds = 2.0;

  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  void ShowToast(std::string_view text) override {
    toast_.assign(text);
    toastUntil_ = now_ + kToastSeconds;
  }
  void Quit() override { quitRequested_ = true; }
  void Log(std::string_view line) override {
    std::fprintf(stderr, "turnroll: %.*s\n", static_cast<int>(line.size()), line.data());
  }

  // A size of zero (a minimised window, a hidden canvas) keeps the last real one.
  void SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
  }
  // Wall-clock seconds, advanced by the app each frame (toasts expire by it).
  void SetNow(double seconds) { now_ = seconds; }
  // The toast to draw now, or null once it has expired.
  const std::string* toast() const { return now_ < toastUntil_ && !toast_.empty() ? &toast_ : nullptr; }
  bool quitRequested() const { return quitRequested_; }

 private:
  int width_ = 1, height_ = 1;
  double now_ = 0;
  std::string toast_;
  double toastUntil_ = -1;
  bool quitRequested_ = false;
};

}  // namespace backends::desktop
