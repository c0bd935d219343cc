/*
 * Runs coroutines from one wait to the next and keeps them in a list with their owner and name.
 * Start runs the first step at once; the two resume passes, which rely on BeginStep having set the
 * step number, continue those whose wait is over. Stopping marks an entry dead but leaves it in
 * the list, so that indexes held further up the stack stay valid until Compact.
 */
#include "engine/sequence/sequence.h"

namespace engine {

namespace detail {
uint64_t gCurrentStep = 0;
}  // namespace detail

void SequenceScheduler::Start(Component& owner, std::string_view name, Sequence sequence) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return;
  entries_.push_back({handle, &owner, name});
  Resume(entries_.size() - 1);
  if (depth_ == 0) Compact();
}

void SequenceScheduler::Resume(size_t index) {
  entries_[index].running = true;
  ++depth_;
  // A copy, because the step may start another sequence and the growing vector would move the
  // entry.
  Sequence::Handle handle = entries_[index].handle;
  handle.promise().wait = WaitKind::None;
  detail::gCurrentStep = step_;
  handle.resume();
  --depth_;
  // `entries_` may have grown during the step: index again.
  Entry& entry = entries_[index];
  entry.running = false;
  // Either the routine reached its end, where final_suspend leaves the frame for us to destroy, or
  // it was stopped during its own step and Kill left the frame alone.
  if (entry.dead || handle.done()) {
    entry.dead = true;
    if (entry.handle) {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
}

void SequenceScheduler::Kill(size_t index) {
  Entry& entry = entries_[index];
  if (entry.dead) return;
  entry.dead = true;
  // A running step is on the stack: it is freed when it suspends.
  if (!entry.running && entry.handle) {
    entry.handle.destroy();
    entry.handle = {};
  }
}

void SequenceScheduler::Stop(const Component& owner, std::string_view name) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].owner == &owner && entries_[i].name == name) Kill(i);
  }
}

void SequenceScheduler::StopAll(const Component& owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].owner == &owner) Kill(i);
  }
}

int SequenceScheduler::CountRunning(const Component& owner, std::string_view name) const {
  int n = 0;
  for (const Entry& e : entries_) n += (!e.dead && e.owner == &owner && e.name == name) ? 1 : 0;
  return n;
}

void SequenceScheduler::KillAll() {
  for (size_t i = 0; i < entries_.size(); ++i) Kill(i);
  if (depth_ == 0) Compact();
}

void SequenceScheduler::ResumeStepWaits(float gameDeltaTime) {
  // Sequences started during this pass have had their first step already.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].dead) continue;
    auto& p = entries_[i].handle.promise();
    // A wait begun in this step is not counted down yet. Wait(0.5f) begun in step 10, with 0.2 per
    // step, has 0.3 left after step 11 and 0.1 after step 12, and resumes in step 13.
    if (p.waitStep == step_) continue;
    if (p.wait == WaitKind::Seconds) {
      p.remaining -= gameDeltaTime;
      if (p.remaining > 0) continue;
    } else if (p.wait != WaitKind::NextStep) {
      continue;
    }
    Resume(i);
  }
  Compact();
}

void SequenceScheduler::ResumeEndOfStepWaits() {
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].dead) continue;
    auto& p = entries_[i].handle.promise();
    if (p.wait != WaitKind::EndOfStep) continue;
    // A wait begun inside this pass waits for the next step's end.
    p.wait = WaitKind::None;
    Resume(i);
  }
  Compact();
}

void SequenceScheduler::Compact() {
  size_t kept = 0;
  // Live entries slide down in order: dead, B, dead, D becomes B, D.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].dead) entries_[kept++] = entries_[i];
  }
  entries_.resize(kept);
}

}  // namespace engine
