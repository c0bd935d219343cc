// What the desktop window and the browser canvas share as the engine's
// platform: the screen is a framebuffer the app draws into, a toast is kept
// for the app to draw over the game until it expires, Quit is a request the
// app's loop answers, and the log goes to stderr (the console, in a browser).
// A capture and the shares of a frame wait until the app has drawn that
// frame: it reads the picture back before showing it, and then the shares
// go to the platform's share sheet (Deliver).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  engine::ScreenCapture CaptureScreen() override {
    if (!capture_) capture_ = std::make_shared<engine::Screenshot>();
    return capture_;
  }
  void ShareImage(engine::ScreenCapture image, std::string_view fileName, std::string_view message,
                  std::string_view subject) override {
    shares_.push_back(
        {std::move(image), std::string(fileName), std::string(message), std::string(subject)});
  }
  // Something waits for the frame being drawn.
  bool shareWaiting() const { return capture_ || !shares_.empty(); }
  // Once the frame is drawn, before it is shown: `read(picture)` fills the
  // capture from the framebuffer (where nothing was drawn it leaves the
  // picture empty), then each share goes to the share sheet.
  template <typename ReadFrame>
  void FrameDrawn(ReadFrame&& read) {
    if (capture_) {
      read(*capture_);
      capture_.reset();
    }
    std::vector<Share> shares = std::move(shares_);
    shares_.clear();
    for (const Share& share : shares) Deliver(share);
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
  const std::string* toast() const {
    return now_ < toastUntil_ && !toast_.empty() ? &toast_ : nullptr;
  }
  bool quitRequested() const { return quitRequested_; }

 protected:
  struct Share {
    engine::ScreenCapture image;  // null, or empty when nothing was drawn
    std::string fileName, message, subject;
  };
  // Hands one share to the platform's share sheet; nothing comes back.
  virtual void Deliver(const Share& share) = 0;

 private:
  engine::ScreenCapture capture_;  // of the frame being drawn
  std::vector<Share> shares_;      // of the frame being drawn
  int width_ = 1, height_ = 1;
  double now_ = 0;
  std::string toast_;
  double toastUntil_ = -1;
  bool quitRequested_ = false;
};

}  // namespace backends::desktop
