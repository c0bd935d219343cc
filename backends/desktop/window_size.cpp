#include "backends/desktop/window_size.h"

#include <algorithm>
#include <cmath>

namespace backends::desktop {

namespace {
int Round(float v) { return std::max(1, static_cast<int>(std::lround(v))); }
float Positive(float v) { return std::isfinite(v) && v > 0 ? v : 1; }
}  // namespace

WindowPlacement PlaceWindow(const WindowRequest& request, const ScreenInfo& screen) {
  const float perCoordinate = Positive(screen.pixelsPerCoordinate);
  WindowPlacement out;
  if (request.explicitSize) {
    out.width = Round(static_cast<float>(request.width) / perCoordinate);
    out.height = Round(static_cast<float>(request.height) / perCoordinate);
    return out;
  }
  // Logical pixels to screen coordinates: where coordinates are already
  // scaled (Retina) only what the content scale adds beyond that.
  const float scale = Positive(screen.contentScale) / perCoordinate;
  float width = static_cast<float>(request.width) * scale;
  float height = static_cast<float>(request.height) * scale;
  if (screen.workWidth <= 0 || screen.workHeight <= 0) {
    out.width = Round(width);
    out.height = Round(height);
    return out;
  }
  const float roomWidth =
      static_cast<float>(screen.workWidth - screen.frameLeft - screen.frameRight);
  const float roomHeight =
      static_cast<float>(screen.workHeight - screen.frameTop - screen.frameBottom);
  const float fit = std::min({1.0f, roomWidth / width, roomHeight / height});
  if (fit < 1) {
    width *= std::max(fit, 0.0f);
    height *= std::max(fit, 0.0f);
  }
  out.width = Round(width);
  out.height = Round(height);
  // Centred in the work area, so a window that only just fits is all on it.
  const int outerWidth = out.width + screen.frameLeft + screen.frameRight;
  const int outerHeight = out.height + screen.frameTop + screen.frameBottom;
  out.move = true;
  out.x = screen.workX + std::max(0, (screen.workWidth - outerWidth) / 2) + screen.frameLeft;
  out.y = screen.workY + std::max(0, (screen.workHeight - outerHeight) / 2) + screen.frameTop;
  return out;
}

}  // namespace backends::desktop
