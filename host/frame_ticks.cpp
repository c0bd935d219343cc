#include "host/frame_ticks.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/replay/replay.h"

namespace host {

int FrameTicks::Take(float realSeconds) {
  if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return 0;
  const float clamped = std::min(realSeconds, engine::Engine::kMaxFrameSeconds);
  const double exact = static_cast<double>(clamped) * game::kTicksPerSecond + carry_;
  // A hair of slack: 1/60 s as a float is a hair under 24 ticks at some rates,
  // and must not come out as 23 and then 25.
  int ticks = static_cast<int>(std::floor(exact + 1e-4));
  if (ticks > game::kMaxFrameTicks) ticks = game::kMaxFrameTicks;
  if (ticks < 0) ticks = 0;
  carry_ = std::clamp(exact - ticks, 0.0, 1.0);
  return ticks;
}

}  // namespace host
