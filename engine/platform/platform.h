// What the game asks of the device: screen, toasts, quitting, the log, the
// platform's identity, opening addresses and the share sheet. Backends
// implement it; the headless one records. The game reaches it through the
// engine, which lets only the build settings' addresses through
// (engine::UrlGuard).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind { Android, IPhone, Other };

// A picture of the screen as it was drawn, as a PNG file's bytes.
struct Screenshot {
  int width = 0, height = 0;  // pixels
  std::vector<std::uint8_t> png;
};
// Asked for during a frame and filled in once the backend has drawn that
// frame, before it is shown; it stays empty where nothing is drawn.
using ScreenCapture = std::shared_ptr<Screenshot>;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  // A short message over the game that goes away by itself.
  virtual void ShowToast(std::string_view text) = 0;
  // Asks the app to end after the current frame.
  virtual void Quit() = 0;
  virtual void Log(std::string_view line) = 0;
  virtual PlatformKind kind() const { return PlatformKind::Other; }
  // Asks the store to show its rating dialog; nothing comes back.
  virtual void RequestStoreReview() {}
  // Hands an address to the system (a browser, a store page, another app),
  // which may take over; nothing waits for it.
  virtual void OpenUrl(std::string_view url) {}
  // Calls a method without arguments of the game's Android activity; false
  // where there is none, and the engine's stand-in runs instead.
  virtual bool CallActivityMethod(std::string_view method) { return false; }
  // A picture of the frame being made, taken when it has been drawn; null
  // where nothing is drawn.
  virtual ScreenCapture CaptureScreen() { return nullptr; }
  // Hands a picture (null: none), the name of its file, a message and a
  // subject to the system's share sheet, once the frame that captured the
  // picture has been drawn. Nothing comes back: shared, cancelled or failed.
  virtual void ShareImage(ScreenCapture image, std::string_view fileName, std::string_view message,
                          std::string_view subject) {}
  // A short buzz of the device, where it has a motor the app may use.
  virtual bool CanVibrate() const { return false; }
  virtual void Vibrate(int milliseconds) {}
  // The system's "reduce motion" wish, where it has one.
  virtual bool PrefersReducedMotion() const { return false; }
};

}  // namespace engine
