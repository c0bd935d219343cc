/*
 * Boils the recorded frame intervals down to one printable line, working each figure out from the
 * full list on request.
 */
#include "apps/turnroll/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace turnroll {

double FrameStats::PercentileMs(double percentile) const {
  // Without this, size() - 1 below would wrap around.
  if (intervals_.empty()) return 0;
  std::vector<double> sorted = intervals_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank, no interpolation: with 5 frames, p99 gives 3.96, rounded to index 4, the
  // slowest.
  const double rank =
      std::clamp(percentile, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
  return sorted[static_cast<size_t>(std::lround(rank))] * 1000.0;
}

int FrameStats::dropped() const {
  return static_cast<int>(std::count_if(intervals_.begin(), intervals_.end(),
                                        [](double s) { return s > 1.5 * kTargetSeconds; }));
}

std::string FrameStats::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "frames %zu, frame time p50 %.2f ms, p99 %.2f ms, dropped %d",
                frames(), PercentileMs(50), PercentileMs(99), dropped());
  return line;
}

}  // namespace turnroll
