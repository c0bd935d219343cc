#include "engine/scene/scene.h"

#include <algorithm>
#include <exception>

#include "engine/physics/collider.h"

namespace engine {

// ---- GameObject / Component / ObjectRef out-of-line parts -----------------

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
Engine& GameObject::engine() const { return scene_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  if (enabled && owner_) owner_->scene().MayStart();
  if (!owner_ || owner_->holdsCollider_) LiveSetChanges::Note();
  enabled_ = enabled;
}

GameObject* ObjectRef::get() const { return scene_ ? scene_->Get(index_, generation_) : nullptr; }

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.parent();
  const bool now = active_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  scene_->slotActive_[index_] = now;
  if (holdsCollider_) LiveSetChanges::Note();
  if (now) scene_->MayStart();
  for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  const bool wasActive = activeInHierarchy_;
  active_ = active;
  RefreshActiveInHierarchy();
  if (wasActive && !activeInHierarchy_) scene_->OnActiveChanged(*this, false);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  if (dynamic_cast<Collider*>(component.get())) holdsCollider_ = true;
  Component& ref = *component;
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(ref);
  return ref;
}

// ---- Scene ----------------------------------------------------------------

Scene::~Scene() {
  // Children first is not required here: the engine's subsystems are told
  // about each component before any memory goes.
  for (auto& slot : slots_) {
    if (slot.object && listener_) {
      for (auto& c : slot.object->components_) listener_->OnComponentDestroyed(*c);
    }
  }
  for (auto& slot : slots_) {
    if (slot.object) {
      slot.object->components_.clear();
    }
  }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    slotActive_.push_back(0);
  }
  Slot& slot = slots_[index];
  slot.object = std::make_unique<GameObject>(*this, std::move(name), index, slot.generation);
  slotActive_[index] = 1;
  ++liveCount_;
  if (parent) slot.object->transform().SetParent(parent, false);
  return *slot.object;
}

GameObject& Scene::Instantiate(const Template& tmpl) {
  const size_t firstNew = pendingAwake_.size();
  ++instantiating_;
  GameObject& root = tmpl.build(*this);
  --instantiating_;
  // Wake only what this instance made, in creation order; Awake may itself
  // instantiate, which appends and is handled by the same loop.
  for (size_t i = firstNew; i < pendingAwake_.size(); ++i) pendingAwake_[i]->Awake();
  pendingAwake_.resize(firstNew);
  return root;
}

GameObject& Scene::Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation) {
  GameObject& root = Instantiate(tmpl);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  return root;
}

void Scene::WakePending() {
  for (size_t i = 0; i < pendingAwake_.size(); ++i) pendingAwake_[i]->Awake();
  pendingAwake_.clear();
  loaded_ = true;
}

void Scene::OnComponentAdded(Component& component) {
  pendingStart_.push_back(&component);
  MayStart();
  if (loaded_ && instantiating_ == 0) {
    component.Awake();
  } else {
    pendingAwake_.push_back(&component);
  }
}

void Scene::OnActiveChanged(GameObject& object, bool nowActive) {
  if (!nowActive) NotifyDeactivated(object);
}

void Scene::NotifyDeactivated(GameObject& object) {
  if (listener_) {
    for (auto& c : object.components_) listener_->OnComponentDeactivated(*c);
  }
  for (Transform* child : object.transform().children()) {
    // A child that was already inactive had its notice when it went.
    if (child->gameObject().activeSelf()) NotifyDeactivated(child->gameObject());
  }
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(&object);
}

void Scene::FlushDestroyed() {
  // DestroyNow may not append (it runs no game code), so a plain loop is safe.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    GameObject* object = pendingDestroy_[i];
    // A pending object can already be gone as part of a destroyed parent.
    if (Get(object->index_, object->generation_) == object) DestroyNow(*object);
  }
  pendingDestroy_.clear();
}

void Scene::DestroyNow(GameObject& object) {
  while (!object.transform().children().empty()) {
    DestroyNow(object.transform().children().back()->gameObject());
  }
  object.transform().DetachFromParent();
  for (auto& c : object.components_) {
    if (listener_) listener_->OnComponentDestroyed(*c);
    Component* raw = c.get();
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), raw),
                        pendingStart_.end());
    pendingAwake_.erase(std::remove(pendingAwake_.begin(), pendingAwake_.end(), raw),
                        pendingAwake_.end());
  }
  if (!object.components_.empty()) {
    const uint32_t index = object.index_;
    std::erase_if(updaters_, [index](const Updater& u) { return u.slot == index; });
  }
  Slot& slot = slots_[object.index_];
  ++slot.generation;
  freeSlots_.push_back(object.index_);
  slotActive_[object.index_] = 0;
  --liveCount_;
  slot.object.reset();
}

GameObject* Scene::Get(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  return slot.generation == generation ? slot.object.get() : nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& slot : slots_) {
    if (slot.object && slot.object->tag_ == tag && slot.object->activeInHierarchy()) {
      return slot.object.get();
    }
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& slot : slots_) {
    if (slot.object && slot.object->name_ == name && slot.object->activeInHierarchy()) {
      return slot.object.get();
    }
  }
  return nullptr;
}

void Scene::FindAllActiveWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& slot : slots_) {
    if (slot.object && slot.object->tag_ == tag && slot.object->activeInHierarchy()) {
      out.push_back(slot.object.get());
    }
  }
}

void Scene::RunStarts() {
  // Most frames nothing new can start: the waiting components are on pooled
  // objects that stay inactive.
  if (startChances_ == startChancesSeen_) return;
  startChancesSeen_ = startChances_;
  // Start may create components; those wait for the next frame's pass.
  const size_t count = pendingStart_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    Component* c = pendingStart_[i];
    if (c->owner_->activeInHierarchy() && c->enabled_) {
      pendingStart_[i] = nullptr;
      c->started_ = true;
      AddUpdater(*c);
      c->Start();
    }
  }
  // Compact: drop started entries (a Start can destroy nothing immediately, so
  // pointers stay valid until here).
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    if (pendingStart_[i]) pendingStart_[kept++] = pendingStart_[i];
  }
  pendingStart_.resize(kept);
}

void Scene::AddUpdater(Component& component) {
  const GameObject& object = *component.owner_;
  uint32_t index = 0;
  while (object.components_[index].get() != &component) ++index;
  const Updater entry{object.index_, index, &component};
  const auto at = std::lower_bound(updaters_.begin(), updaters_.end(), entry,
                                   [](const Updater& a, const Updater& b) {
                                     return a.slot != b.slot ? a.slot < b.slot : a.index < b.index;
                                   });
  updaters_.insert(at, entry);
}

void Scene::RunUpdates() {
  // Components start only before this loop, so the list holds still while it
  // runs; what an Update switches on or off is seen by the checks below, as
  // the slot walk saw it.
  bool prune = false;
  for (size_t i = 0; i < updaters_.size(); ++i) {
    const Updater& entry = updaters_[i];
    if (!slotActive_[entry.slot]) continue;
    Component& component = *entry.component;
    if (!component.enabled_ || component.noUpdate_) continue;
    // One component's fault must not stop the game: it is reported and the
    // others still run.
    try {
      component.Update();
    } catch (const std::exception& e) {
      if (listener_) listener_->OnUpdateFailed(component, e.what());
    } catch (...) {
      if (listener_) listener_->OnUpdateFailed(component, "an exception of unknown type");
    }
    prune |= component.noUpdate_;
  }
  // Components without an Update of their own leave the list after their
  // first call.
  if (prune) std::erase_if(updaters_, [](const Updater& u) { return u.component->noUpdate_; });
}

}  // namespace engine
