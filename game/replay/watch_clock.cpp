#include "game/replay/watch_clock.h"

#include <algorithm>

namespace game {

size_t WatchClock::Advance(double realSeconds) {
  elapsed_ += std::clamp(realSeconds, 0.0, kLongestFrameSeconds);
  const size_t first = next_;
  // Frames of zero length (a resume) are due with the frame before them.
  while (next_ < frames_.size() && dueAt_ + frames_[next_] <= elapsed_ + 1e-9) {
    dueAt_ += frames_[next_];
    ++next_;
  }
  return next_ - first;
}

}  // namespace game
