// The scene owns every object. Objects live in slots with generations, so a
// handle to a destroyed object tests false instead of dangling, and a slot can
// be reused without confusing old handles.
//
// Creation: objects are built by code (the scene data and templates); their
// components are woken (Awake) once the whole hierarchy that a load or an
// Instantiate makes exists, in creation order, so an Awake can find any object
// made with it. Destroy is deferred to the end of the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Engine;

// A stored scene object from which instances are built.
struct Template {
  std::string name;
  std::function<GameObject&(Scene&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// Subsystems that keep per-component state hear about these moments.
class SceneListener {
 public:
  virtual ~SceneListener() = default;
  // The component's object left the active hierarchy.
  virtual void OnComponentDeactivated(Component& component) = 0;
  // The component is about to be freed.
  virtual void OnComponentDestroyed(Component& component) = 0;
  // The component's Update threw; `what` says what went wrong. The frame
  // goes on with the next component.
  virtual void OnUpdateFailed(Component& component, const char* what) = 0;
};

class Scene {
 public:
  explicit Scene(Engine& engine) : engine_(&engine) { updaters_.reserve(512); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return *engine_; }
  void SetListener(SceneListener* listener) { listener_ = listener; }

  // A new, active object at the origin. Its components wake with the next
  // WakePending (scene load), at the end of the Instantiate that made it, or,
  // once the scene is loaded, as soon as they are added.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Builds an instance of a template and wakes its components.
  GameObject& Instantiate(const Template& tmpl);
  GameObject& Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation);
  // Wakes every component created so far that has not woken yet.
  void WakePending();

  // Marks the object and its descendants for destruction at the end of the
  // frame. Handles test false only from then on.
  void Destroy(GameObject& object);
  void FlushDestroyed();

  GameObject* Get(uint32_t index, uint32_t generation) const;
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  // Appends every active object with the tag, in creation order.
  void FindAllActiveWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  size_t objectCount() const { return liveCount_; }

  // Frame phases, driven by the Engine.
  void RunStarts();
  void RunUpdates();
  template <class Fn>
  void ForEachActiveComponent(Fn&& fn) const;

 private:
  friend class GameObject;
  friend class Component;
  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 0;
  };
  void OnActiveChanged(GameObject& object, bool nowActive);
  // Something may now be able to start: a component came, was enabled, or
  // its object became active.
  void MayStart() { ++startChances_; }
  void OnComponentAdded(Component& component);
  void DestroyNow(GameObject& object);
  void NotifyDeactivated(GameObject& object);
  void AddUpdater(Component& component);

  // A started component that may have an Update of its own, by the slot of
  // its object and its place there: the update loop walks these instead of
  // every slot and component, in the same order.
  struct Updater {
    uint32_t slot, index;
    Component* component;
  };

  Engine* engine_;
  SceneListener* listener_ = nullptr;
  std::vector<Slot> slots_;
  // Beside slots_: 1 where the object is active in the hierarchy, so the
  // update loop skips the rest without touching them.
  std::vector<uint8_t> slotActive_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Updater> updaters_;  // sorted by (slot, index)
  size_t liveCount_ = 0;
  uint64_t startChances_ = 0, startChancesSeen_ = 0;
  int instantiating_ = 0;  // nesting of Instantiate calls
  bool loaded_ = false;    // the scene has woken once: later additions wake at once
};

template <class Fn>
void Scene::ForEachActiveComponent(Fn&& fn) const {
  const size_t count = slots_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!slotActive_[i]) continue;
    GameObject* object = slots_[i].object.get();
    for (size_t c = 0; c < object->components_.size(); ++c) fn(*object->components_[c]);
  }
}

}  // namespace engine
