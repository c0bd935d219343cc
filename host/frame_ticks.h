// The live game's frame times in whole ticks (game/replay/replay.h): a
// frame's real time, made safe and clamped as the engine would, is rounded
// down to ticks and the rest carried to the next frame, so no time is lost
// and a replay can hold exactly what the engine ran on.
#pragma once

namespace host {

class FrameTicks {
 public:
  // Ticks for a frame of `realSeconds` (NaN, infinite or negative: none).
  int Take(float realSeconds);

 private:
  double carry_ = 0;  // ticks owed to the next frame, under one
};

}  // namespace host
