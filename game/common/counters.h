// The player's counters come from a stored file: adding to one must stay in
// range even when the file holds the largest int, and a count read from it
// is never below zero (an edited or damaged file may hold the smallest).
#pragma once

#include <algorithm>
#include <climits>
#include <string_view>

#include "engine/storage/preference_store.h"

namespace game {

inline int SaturatingAdd(int value, int add) {
  if (add > 0 && value > INT_MAX - add) return INT_MAX;
  if (add < 0 && value < INT_MIN - add) return INT_MIN;
  return value + add;
}

inline int StoredCount(const engine::PreferenceStore& store, std::string_view key) {
  return std::max(0, store.GetInt(key, 0));
}

}  // namespace game
