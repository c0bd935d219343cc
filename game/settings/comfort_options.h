// The player's comfort switches: short buzzes on a landing and a fall, and
// reduced motion, which softens the camera's moves. They belong to this
// device rather than to the progress, so they live in a small file of their
// own beside it ("comfort.txt": one "name value" line each).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ComfortOptions {
  bool haptics = true;
  // System follows the device's own wish (the browser's prefers-reduced-motion).
  enum class Motion { System, Reduced, Full } motion = Motion::System;

  bool operator==(const ComfortOptions&) const = default;
};

// Unknown names and bad values keep their defaults; each is named in
// `problems`.
ComfortOptions ParseComfortOptions(std::string_view text, std::vector<std::string>* problems);
std::string FormatComfortOptions(const ComfortOptions& options);

}  // namespace game
