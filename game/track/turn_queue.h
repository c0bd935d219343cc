// Queue of turn directions, one per block built and not yet turned to
// (true: the turn to it is +45 degrees). A vector with a moving head: popping
// the front never allocates, and the spent head is dropped in batches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

class TurnQueue {
 public:
  TurnQueue() { items_.reserve(64); }
  void push_back(bool turnPositive) { items_.push_back(turnPositive ? 1 : 0); }
  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  bool front() const { return items_[head_] != 0; }
  bool operator[](size_t i) const { return items_[head_ + i] != 0; }
  void pop_front() {
    if (empty()) return;
    if (++head_ >= 32) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }

 private:
  std::vector<uint8_t> items_;
  size_t head_ = 0;
};

}  // namespace game
