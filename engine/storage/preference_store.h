// Key-value store for the player's progress: ints, int arrays and colours.
// An absent key reads as the caller's default; reading an absent array
// yields a new array of the default length and stores nothing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int, std::vector<int>, Color>;

  virtual ~PreferenceStore() = default;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::vector<int> GetIntArray(std::string_view key, int defaultValue = 0, int defaultLength = 0) const;
  void SetIntArray(std::string_view key, std::vector<int> values);
  Color GetColor(std::string_view key, Color defaultValue = {}) const;
  void SetColor(std::string_view key, Color value);
  bool HasKey(std::string_view key) const;

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  // Told of every write, after it is made (the simulator traces them).
  void SetObserver(std::function<void(const std::string& key, const Value& value)> observer) {
    observer_ = std::move(observer);
  }

 protected:
  // Called after every change, where a persistent store writes itself out:
  // not for a write of the value the key already holds (the game sets some
  // at every start).
  virtual void OnChanged(const std::string& /*key*/, const Value& /*value*/) {}
  std::map<std::string, Value, std::less<>> values_;

 private:
  void Set(std::string_view key, Value value);
  std::function<void(const std::string&, const Value&)> observer_;
};

}  // namespace engine
