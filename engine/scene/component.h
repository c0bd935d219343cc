// The base of everything attached to a scene object. The engine calls the
// virtual hooks at fixed moments of the frame (see engine.h); a component
// overrides the ones it needs. Components never own other objects: they keep
// handles (ObjectRef, Ref<T>) that test false once the object is gone.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/sequence/sequence.h"

namespace engine {

class Collider;
class Engine;

// Counts the changes that can change which colliders are live or which of
// them can meet: the activity in the hierarchy of an object with a collider,
// a component on one switched on or off, a layer or a collider's mask set. The physics rescans its
// lists only when the count moved. One count for the process: another engine's change costs a
// rescan, never a miss.
class LiveSetChanges {
 public:
  static uint64_t count() { return count_; }
  static void Note() { ++count_; }

 private:
  static inline uint64_t count_ = 0;
};
class GameObject;
class Transform;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Timed sequences owned by this component, known by name (a literal).
  void StartSequence(std::string_view name, Sequence sequence);
  void StopSequence(std::string_view name);
  int RunningCount(std::string_view name) const;

  // Called once when the component's object is created (for a scene or a
  // template instance: after the whole hierarchy exists).
  virtual void Awake() {}
  // Called before the first Update the component takes part in.
  virtual void Start() {}
  // The base does nothing and marks the component as having no Update of
  // its own, so the frame stops calling it; an override never calls it.
  virtual void Update() { noUpdate_ = true; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // The screen changed size (a phone turned, a window resized), before the
  // frame that first sees the new size runs its steps.
  virtual void OnScreenResized() {}
  // Taken from / returned to an object pool.
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool noUpdate_ = false;
};

}  // namespace engine
