/*
 * Reads and writes typed values in one map that holds a variant per key. Getters search values_
 * and fall back to the caller's default; setters store first and then call Changed, so OnChanged
 * and the observer after it find the new value already in the map.
 */
#include "engine/storage/preference_store.h"

namespace engine {

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // A key holding another type reads as the default, as if it were absent.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  auto& slot = values_[std::string(key)];
  slot = value;
  Changed(std::string(key), slot);
}

std::vector<int> PreferenceStore::GetIntArray(std::string_view key, int defaultValue,
                                              int defaultLength) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::vector<int>>(&it->second)) return *v;
  }
  // A negative length is taken as zero; converted to size_t it would become huge.
  return std::vector<int>(static_cast<size_t>(defaultLength > 0 ? defaultLength : 0), defaultValue);
}

void PreferenceStore::SetIntArray(std::string_view key, std::vector<int> values) {
  auto& slot = values_[std::string(key)];
  slot = std::move(values);
  Changed(std::string(key), slot);
}

Color PreferenceStore::GetColor(std::string_view key, Color defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const Color* v = std::get_if<Color>(&it->second);
  return v ? *v : defaultValue;
}

void PreferenceStore::SetColor(std::string_view key, Color value) {
  auto& slot = values_[std::string(key)];
  slot = value;
  Changed(std::string(key), slot);
}

// True whatever type is held, so GetInt can still return its default for such a key.
bool PreferenceStore::HasKey(std::string_view key) const { return values_.count(key) != 0; }

}  // namespace engine
