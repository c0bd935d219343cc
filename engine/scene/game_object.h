// A scene object: name, tag, active flag, transform and components. Owned by
// the Scene; everyone else holds an ObjectRef, which notices destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class GameObject;
class Scene;

// Weak handle on a scene object: a slot index plus the slot's generation.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* object);  // NOLINT(google-explicit-constructor)

  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const {
    return scene_ == o.scene_ && index_ == o.index_ && generation_ == o.generation_;
  }

 private:
  Scene* scene_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Weak handle on a component: valid while its object lives.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT(google-explicit-constructor)
  T* get() const { return object_ ? component_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name, uint32_t index, uint32_t generation)
      : scene_(&scene), name_(std::move(name)), index_(index), generation_(generation) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer bit (see Collider).
  uint32_t layer() const { return layer_; }
  void SetLayer(uint32_t layer) {
    if (layer != layer_) LiveSetChanges::Note();
    layer_ = layer;
  }

  bool activeSelf() const { return active_; }
  // Kept up to date by SetActive and re-parenting, so the frame's loops read
  // a flag instead of walking up the hierarchy.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool dontDestroyOnLoad = false;

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // Searches this object and then its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Component;
  friend class ObjectRef;
  friend class Scene;
  friend class Transform;
  Component& Attach(std::unique_ptr<Component> component);
  // Recomputes the cached flag from the parent's, down the subtree as far
  // as it changes.
  void RefreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  uint32_t index_;
  uint32_t generation_;
  uint32_t layer_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  // A collider is attached: only then does a change of activity matter to
  // the physics' live set.
  bool holdsCollider_ = false;
  bool destroyPending_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

inline ObjectRef::ObjectRef(const GameObject* object) {
  if (object) {
    scene_ = object->scene_;
    index_ = object->index_;
    generation_ = object->generation_;
  }
}

template <class T>
Ref<T>::Ref(T* component)
    : object_(component ? &component->gameObject() : nullptr), component_(component) {}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_.children()) {
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (const Transform* child : transform_.children()) {
    child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
}

}  // namespace engine
