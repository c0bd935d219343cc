// Game time. Everything the game waits for or animates runs on scaled time;
// the engine owns the real clock and hands each sub-step its share.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0;          // game seconds of the current step (real × timeScale)
  float unscaledDeltaTime = 0;  // real seconds of the current step
  double time = 0;              // game seconds since launch
  double realTime = 0;          // real seconds since launch
  uint64_t frameCount = 0;      // rendered frames since launch
  float timeScale = 1;
  int targetFrameRate = 60;
};

// Real seconds of a frame as a clock counts them: a value that is negative,
// infinite or not a number is a frame of no time.
inline float SoundSeconds(float realSeconds) {
  return realSeconds >= 0 && std::isfinite(realSeconds) ? realSeconds : 0;
}

}  // namespace engine
