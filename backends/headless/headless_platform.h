// The platform for tests and the simulator: a fixed screen size, and toasts,
// log lines, opened addresses, activity calls, shares, buzzes and the quit
// request recorded for inspection. Nothing is drawn, so a share carries no picture.
// Nothing ever leaves the process, except log lines where `onLog` sends them
// (the simulator's standard error).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"

namespace backends {

class HeadlessPlatform final : public engine::Platform {
 public:
  HeadlessPlatform(int width = 1080, int height = 1920) : width_(width), height_(height) {}

  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  void ShowToast(std::string_view text) override { toasts.emplace_back(text); }
  void Quit() override { quitRequested = true; }
  void Log(std::string_view line) override {
    log.emplace_back(line);
    if (onLog) onLog(line);
  }
  engine::PlatformKind kind() const override { return kind_; }
  void OpenUrl(std::string_view url) override { openedUrls.emplace_back(url); }
  // There is no activity here: recorded, and the engine's stand-in runs.
  bool CallActivityMethod(std::string_view method) override {
    activityCalls.emplace_back(method);
    return false;
  }

  // Nothing is drawn: CaptureScreen's null picture is what is shared.
  void ShareImage(engine::ScreenCapture image, std::string_view fileName, std::string_view message,
                  std::string_view subject) override {
    shares.push_back(
        {image != nullptr, std::string(fileName), std::string(message), std::string(subject)});
  }

  bool CanVibrate() const override { return canVibrate; }
  void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
  bool PrefersReducedMotion() const override { return prefersReducedMotion; }

  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetKind(engine::PlatformKind kind) { kind_ = kind; }

  std::vector<std::string> toasts;
  std::vector<std::string> log;
  std::function<void(std::string_view)> onLog;
  std::vector<std::string> openedUrls;
  std::vector<std::string> activityCalls;
  struct Share {
    bool withPicture;
    std::string fileName, message, subject;
  };
  std::vector<Share> shares;
  bool quitRequested = false;
  bool canVibrate = false;
  bool prefersReducedMotion = false;
  std::vector<int> vibrations;  // milliseconds of each buzz

 private:
  int width_, height_;
  engine::PlatformKind kind_ = engine::PlatformKind::Other;
};

}  // namespace backends
