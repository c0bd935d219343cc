// The player's counters come from a stored file: adding to one must stay in
// range even when the file holds the largest int.
#pragma once

#include <climits>

namespace game {

inline int SaturatingAdd(int value, int add) {
  if (add > 0 && value > INT_MAX - add) return INT_MAX;
  if (add < 0 && value < INT_MIN - add) return INT_MIN;
  return value + add;
}

}  // namespace game
