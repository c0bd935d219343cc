// What the game asks of the device: screen, toasts, quitting, the log and
// the platform's identity. Backends implement it; the headless one records.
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
  // Shows an address outside the game (a browser, a store page).
  virtual void OpenUrl(std::string_view url) {}
};

}  // namespace engine
