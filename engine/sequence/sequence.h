// Timed sequences: resumable routines owned by a component, written as C++20
// coroutines and known by name.
//
//   Sequence GameController::PressedBackBtn() {
//     pressedBack = true;
//     co_await Wait(2.0f);
//     pressedBack = false;
//   }
//   StartSequence("PressedBackBtn", PressedBackBtn());
//
// The first step runs inside the start call. Waits are in game seconds, one
// step, or to the end of the current step. Stopping a name ends every running
// instance of it on that component; an owner that is destroyed loses its
// sequences (a deactivated one keeps them). Frames come from FramePool, so a running game starts
// sequences without touching the heap.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/sequence/coroutine.h"
#include "engine/sequence/frame_pool.h"

namespace engine {

class Component;

enum class WaitKind : uint8_t { None, Seconds, NextStep, EndOfStep };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float remaining = 0;    // game seconds left of a Seconds wait
    uint64_t waitStep = 0;  // the step in which the wait began

    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // A throwing step is a programming error; never swallow it.
    void unhandled_exception() { std::terminate(); }
    static void* operator new(std::size_t bytes) { return FramePool::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) {
      FramePool::Release(block, bytes);
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace detail {
// Set by the scheduler: the step number waits are measured from.
extern uint64_t gCurrentStep;

struct WaitAwaiter {
  WaitKind kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.remaining = seconds;
    p.waitStep = gCurrentStep;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many game seconds (at least until the next step).
inline detail::WaitAwaiter Wait(float seconds) { return {WaitKind::Seconds, seconds}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextStep, 0}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfStep, 0}; }

class SequenceScheduler {
 public:
  SequenceScheduler() { entries_.reserve(128); }
  ~SequenceScheduler() { KillAll(); }
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // `name` must outlive the sequence (use a literal).
  void Start(Component& owner, std::string_view name, Sequence sequence);
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  int CountRunning(const Component& owner, std::string_view name) const;
  void KillAll();

  // A new step begins: waits measured from earlier steps may now elapse.
  void BeginStep(uint64_t step) { step_ = step; }
  // Resumes waits of seconds (counting down by dt) and of one step.
  void ResumeStepWaits(float gameDeltaTime);
  void ResumeEndOfStepWaits();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Sequence::Handle handle;
    const Component* owner;
    std::string_view name;
    bool running = false;
    bool dead = false;
  };
  void Resume(size_t index);
  void Kill(size_t index);
  void Compact();

  std::vector<Entry> entries_;
  int depth_ = 0;  // nesting of resumes; compaction waits for zero
  // This engine's step; handed to the shared awaiter stamp on every resume,
  // so another engine's steps never leak into our waits.
  uint64_t step_ = 0;
};

}  // namespace engine
