// Hands work from any thread to the frame-loop thread, and tells frame-loop
// code when the application is paused or resumed. A general utility: it
// knows nothing of the game, installs itself when the application starts
// (the start-up path registers Initialize) and lives for the whole run on a
// scene object of its own. Nothing in the game posts to it or listens to it
// yet; it checks its flag every frame all the same.
//
// Its state is class-wide, one copy for the process: the posted actions
// (`backlog`), the batch the frame loop is running (`actions`), the flag
// `queued` and the one lock that guards the backlog and the exchange of the
// two lists. A frame with nothing posted reads the atomic flag and takes no
// lock. An action that throws ends its frame's batch: the exception goes on
// to the frame loop (which reports it and carries on), and the actions after
// it go back ahead of newer posts, to run on the next frame. No action runs
// twice.
//
//   MainThreadDispatcher::RunOnMainThread([result] { label.text = result; });
#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"

namespace game {

class MainThreadDispatcher final : public engine::Component {
 public:
  using Action = std::function<void()>;

  // A function that hears pauses (true) and resumes (false). Two listeners
  // are the same when both the function and its context are, so one that
  // subscribed twice can take back one of its subscriptions; no handle to
  // keep, and nothing to allocate.
  struct PauseListener {
    void (*call)(void* context, bool paused) = nullptr;
    void* context = nullptr;
    bool operator==(const PauseListener&) const = default;

    // A member function of `object` as a listener:
    //   auto listener = PauseListener::Of<&Music::OnPause>(music);
    template <auto Method, class T>
    static PauseListener Of(T& object) {
      return {[](void* self, bool paused) { (static_cast<T*>(self)->*Method)(paused); }, &object};
    }
  };

  // The installed one takes the posts still waiting and the listeners
  // with it: they belong to the run that ends.
  ~MainThreadDispatcher() override;

  // Installs the dispatcher on a new scene object that survives scene
  // changes, unless one is installed already. Registered with the engine
  // to run when the application starts.
  static void Initialize(engine::Engine& engine);
  // The installed dispatcher, or null.
  static MainThreadDispatcher* instance();

  // Any thread: `action` runs on the frame-loop thread, after the actions
  // posted before it, in the first frame whose check comes after this call.
  static void RunOnMainThread(Action action);

  // Frame-loop thread only.
  static void SubscribeToApplicationPause(PauseListener listener);
  // Removes the first occurrence of `listener`; nothing if it is absent.
  static void UnsubscribeFromApplicationPause(PauseListener listener);

  // How often the lock has been taken since the process started: a frame
  // with nothing posted must not add to it.
  static uint64_t lockCount();

  void Update() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace game
