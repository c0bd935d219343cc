/*
 * Keeps the current toast with the time it expires and the last usable screen size, and writes log
 * lines to stderr.
 */
#include "backends/desktop/desktop_platform.h"

#include <cstdio>

namespace backends::desktop {

void DesktopPlatform::ShowToast(std::string_view text) {
  toast_.assign(text);
  toastUntil_ = now_ + kToastSeconds;
}

void DesktopPlatform::Log(std::string_view line) {
  // A string_view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "turnroll: %.*s\n", static_cast<int>(line.size()), line.data());
}

void DesktopPlatform::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;  // minimised: keep the last real size
  width_ = width;
  height_ = height;
}

const std::string* DesktopPlatform::toast() const {
  return now_ < toastUntil_ && !toast_.empty() ? &toast_ : nullptr;
}

}  // namespace backends::desktop
