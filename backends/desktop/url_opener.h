// Who hands an address to the desktop: the system's opener in the app, a
// recording stand-in in tests, so that no test can ever start a browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace backends::desktop {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Starts opening `url` without waiting for it; false with the reason in
  // `error` when that could not even start.
  virtual bool Open(const std::string& url, std::string& error) = 0;
};

// xdg-open, started with the address as its one argument (no shell ever
// reads it). Each child is reaped by a detached thread so none lingers as
// a zombie and the frame never waits.
class XdgOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url, std::string& error) override;
};

class RecordingOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url, std::string& error) override {
    opened.push_back(url);
    if (fail) error = "refused by the test";
    return !fail;
  }
  std::vector<std::string> opened;
  bool fail = false;
};

}  // namespace backends::desktop
