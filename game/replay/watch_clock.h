// When each recorded frame of a watched round is due. A recorded frame is
// stepped once as much real time has passed as the round had run by its
// end, so a round plays in the time it took whatever the display's rate:
// a fast display steps a frame every few of its own, a slow one several
// per frame of its own.
#pragma once

#include <cstddef>
#include <span>

namespace game {

class WatchClock {
 public:
  // A display frame longer than this (a hitch, a hidden tab) counts as this
  // long: the watched round slows down instead of jumping ahead.
  static constexpr double kLongestFrameSeconds = 0.25;

  WatchClock() = default;
  explicit WatchClock(std::span<const float> frameSeconds) : frames_(frameSeconds) {}

  // `realSeconds` more have passed; how many recorded frames are now due
  // (the caller steps them in order).
  size_t Advance(double realSeconds);
  size_t stepped() const { return next_; }
  bool done() const { return next_ >= frames_.size(); }

 private:
  std::span<const float> frames_;
  double elapsed_ = 0;  // real seconds since the watch began
  double dueAt_ = 0;    // when the frames stepped so far had ended
  size_t next_ = 0;     // the first recorded frame not yet stepped
};

}  // namespace game
