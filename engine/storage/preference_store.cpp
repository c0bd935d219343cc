/*
 * Typed reads and writes over one map of variants. Getters fall back to the caller's default, and
 * the setters all go through Set, which decides who hears of the write.
 */
#include "engine/storage/preference_store.h"

namespace engine {

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  // A key last written as another type also reads as the default: GetInt after SetColor gives
  // defaultValue.
  return v ? *v : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, Value(value)); }

std::vector<int> PreferenceStore::GetIntArray(std::string_view key, int defaultValue,
                                              int defaultLength) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::vector<int>>(&it->second)) return *v;
  }
  // Clamped before the cast, since -1 as size_t would be a huge length.
  return std::vector<int>(static_cast<size_t>(defaultLength > 0 ? defaultLength : 0), defaultValue);
}

void PreferenceStore::SetIntArray(std::string_view key, std::vector<int> values) {
  Set(key, Value(std::move(values)));
}

Color PreferenceStore::GetColor(std::string_view key, Color defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const Color* v = std::get_if<Color>(&it->second);
  return v ? *v : defaultValue;
}

void PreferenceStore::SetColor(std::string_view key, Color value) { Set(key, Value(value)); }

void PreferenceStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
    OnChanged(it->first, it->second);
  } else if (it->second != value) {
    // Variants holding different types compare unequal, so an int written over a colour replaces
    // it.
    it->second = std::move(value);
    OnChanged(it->first, it->second);
  }
  // Outside both branches: writing 5 over 5 skips OnChanged but still reaches the observer, which
  // otherwise runs after OnChanged.
  if (observer_) observer_(it->first, it->second);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.count(key) != 0; }

}  // namespace engine
