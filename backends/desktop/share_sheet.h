// The desktop's share sheet. A desktop has no system one, so sharing does
// what a player would do by hand: the picture is kept in the user's pictures
// folder (in a Turnroll folder, under a name never used before) and the
// message goes on the clipboard, ready to paste. The toast it returns is the
// sheet's own word on where the picture went, or why it could not be saved;
// the message is copied either way.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/platform.h"

namespace backends::desktop {

// The user's pictures folder: what `xdg-user-dir PICTURES` prints (run
// without a shell), unless that is only the home folder (xdg's answer when
// none is set up) or it cannot run; else $HOME/Pictures; empty without HOME.
std::filesystem::path UserPicturesFolder();

class ShareSheet {
 public:
  // Puts the text on the clipboard; false when it could not.
  using Clipboard = std::function<bool(const std::string& text)>;

  // Pictures go to `picturesFolder`/Turnroll; an empty one is the user's,
  // looked up at each share.
  explicit ShareSheet(Clipboard clipboard, std::filesystem::path picturesFolder = {})
      : clipboard_(std::move(clipboard)), picturesFolder_(std::move(picturesFolder)) {}

  struct Outcome {
    std::filesystem::path saved;  // where the picture went; empty when it did not
    std::string problem;          // why it did not, in full
    std::string reason;           // the same, short, for the toast
    bool copied = false;          // the message is on the clipboard
    std::string toast;
  };
  // Saves `picture` (null or empty: nothing was drawn) as `fileName`-N.png
  // and copies `message`.
  Outcome Share(const engine::Screenshot* picture, std::string_view fileName,
                std::string_view message);

 private:
  bool Save(const engine::Screenshot& picture, std::string_view fileName, Outcome& outcome);

  Clipboard clipboard_;
  std::filesystem::path picturesFolder_;
};

}  // namespace backends::desktop
