// What the game asks of the device: screen, toasts, quitting, the log, the
// platform's identity and opening addresses. Backends implement it; the
// headless one records. The game reaches it through the engine, which
// lets only the build settings' addresses through (engine::UrlGuard).
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class PlatformKind { Android, IPhone, Other };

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
};

}  // namespace engine
