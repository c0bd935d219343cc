#include "game/services/main_thread_dispatcher.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace game {

namespace {

// A mutex that counts how often it is taken, so a frame that takes it
// shows.
class CountingMutex {
 public:
  void lock() {
    mutex_.lock();
    ++taken_;  // atomic: lockCount reads it without the lock
  }
  void unlock() { mutex_.unlock(); }
  uint64_t taken() const { return taken_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<uint64_t> taken_{0};
};

// The class-wide state. Made on first use, which is thread-safe, so a post
// from another thread before the dispatcher is installed is kept too.
struct Shared {
  Shared() {
    backlog.reserve(8);
    actions.reserve(8);
    actionsAppPause.reserve(1);
  }
  MainThreadDispatcher* instance = nullptr;  // frame-loop thread only
  std::atomic<bool> queued{false};           // sequentially consistent: read without the lock
  CountingMutex lock;
  // Two distinct lists, exchanged each frame that has posts; between frames
  // `actions` is empty.
  std::vector<MainThreadDispatcher::Action> backlog;                 // guarded by `lock`
  std::vector<MainThreadDispatcher::Action> actions;                 // frame-loop thread only
  std::vector<MainThreadDispatcher::PauseListener> actionsAppPause;  // frame-loop thread only
};

Shared& State() {
  static Shared shared;
  return shared;
}

}  // namespace

MainThreadDispatcher::~MainThreadDispatcher() {
  Shared& s = State();
  if (s.instance != this) return;
  // The run is over: what was posted for it and who listened to it go
  // with it, so nothing reaches into a torn-down scene.
  s.instance = nullptr;
  s.actionsAppPause.clear();
  std::lock_guard guard(s.lock);
  s.backlog.clear();
  s.queued = false;
}

void MainThreadDispatcher::Initialize(engine::Engine& engine) {
  Shared& s = State();
  if (s.instance) return;
  engine::GameObject& object = engine.scene().CreateObject("MainThreadDispatcher");
  s.instance = &object.AddComponent<MainThreadDispatcher>();
  object.dontDestroyOnLoad = true;
}

MainThreadDispatcher* MainThreadDispatcher::instance() { return State().instance; }

void MainThreadDispatcher::RunOnMainThread(Action action) {
  Shared& s = State();
  std::lock_guard guard(s.lock);
  s.backlog.push_back(std::move(action));
  s.queued = true;
}

void MainThreadDispatcher::SubscribeToApplicationPause(PauseListener listener) {
  State().actionsAppPause.push_back(listener);
}

void MainThreadDispatcher::UnsubscribeFromApplicationPause(PauseListener listener) {
  auto& listeners = State().actionsAppPause;
  for (auto it = listeners.begin(); it != listeners.end(); ++it) {
    if (*it == listener) {
      listeners.erase(it);
      return;
    }
  }
}

uint64_t MainThreadDispatcher::lockCount() { return State().lock.taken(); }

void MainThreadDispatcher::Update() {
  Shared& s = State();
  if (!s.queued) return;
  {
    std::lock_guard guard(s.lock);
    std::swap(s.backlog, s.actions);
    s.queued = false;
  }
  size_t next = 0;
  try {
    while (next < s.actions.size()) s.actions[next++]();
  } catch (...) {
    // The failed action is done with; the ones after it were posted before
    // anything now in the backlog, so they go in front of it, in order.
    {
      std::lock_guard guard(s.lock);
      s.backlog.insert(s.backlog.begin(), std::make_move_iterator(s.actions.begin() + next),
                       std::make_move_iterator(s.actions.end()));
      if (!s.backlog.empty()) s.queued = true;
    }
    s.actions.clear();
    throw;
  }
  s.actions.clear();
}

void MainThreadDispatcher::OnApplicationPause(bool paused) {
  // A copy: a listener may subscribe or unsubscribe while it is called.
  const std::vector<PauseListener> listeners = State().actionsAppPause;
  for (const PauseListener& listener : listeners) listener.call(listener.context, paused);
}

}  // namespace game
