// Frame pacing: the time between frame starts, kept for the whole run
// (a minute at 60 fps is 3600 numbers).
#pragma once

#include <string>
#include <vector>

namespace turnroll {

class FrameStats {
 public:
  static constexpr double kTargetSeconds = 1.0 / 60;
  FrameStats() { intervals_.reserve(60 * 600); }
  void Add(double seconds) { intervals_.push_back(seconds); }
  size_t frames() const { return intervals_.size(); }
  // Milliseconds at a percentile (0..100) of the frame intervals.
  double PercentileMs(double percentile) const;
  // Frames that took longer than one and a half refresh periods: at least
  // one refresh was shown twice.
  int dropped() const;
  std::string Summary() const;

 private:
  std::vector<double> intervals_;
};

}  // namespace turnroll
