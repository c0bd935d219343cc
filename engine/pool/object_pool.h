// The object pool: instances of templates are handed out and taken back
// instead of being built and freed during play. Instances live under the
// pool's root object while idle; a spawned instance is told (OnSpawned)
// before Spawn returns, and a returned one (OnDespawned) after it is
// switched off. The pool grows when a template has no idle instance.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

class ObjectPool {
 public:
  ObjectPool(Scene& scene, GameObject& root, std::string name);

  const std::string& name() const { return name_; }
  GameObject& root() const { return *root_; }

  // At a world position and rotation.
  Transform& Spawn(const Template& tmpl, Vector3 position, Quaternion rotation);
  // The same, made a child of `parent` (keeping that placement) before it is
  // told, so what it starts on spawning starts where it really is.
  Transform& Spawn(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent);
  // At the template's own placement.
  Transform& Spawn(const Template& tmpl);
  // Takes an instance back; anything the pool did not make is ignored. An
  // instance destroyed by other means is forgotten. Other instances riding on
  // it (spawned and hung under it) are taken back first, each told once, and
  // moved to the root.
  void Despawn(Transform& instance);
  bool IsSpawned(const Transform& instance) const;
  // Builds idle instances ahead of need.
  void Preload(const Template& tmpl, int count);
  size_t idleCount(const Template& tmpl) const;
  size_t instanceCount() const { return owner_.size(); }

 private:
  struct Bucket {
    std::vector<GameObject*> idle;
    Vector3 position;  // the template's own placement
    Quaternion rotation;
  };
  Bucket& BucketFor(const Template& tmpl);
  GameObject& Take(const Template& tmpl, Bucket& bucket);
  void Grow(const Template& tmpl, Bucket& bucket);
  void Notify(GameObject& object, bool spawned);
  bool IsInstance(const GameObject& object) const;
  void FindRiders(GameObject& object, std::vector<GameObject*>& out) const;
  void ReturnRiders(GameObject& carrier);
  void Collect(GameObject& object, std::vector<Component*>& out) const;

  Scene* scene_;
  ObjectRef rootRef_;
  GameObject* root_;
  std::string name_;
  std::unordered_map<const Template*, Bucket> buckets_;
  // Which bucket each instance belongs to and whether it is out.
  struct Ownership {
    Bucket* bucket;
    bool spawned;
    ObjectRef ref;  // tells a live instance from a freed one at the same address
  };
  std::unordered_map<const GameObject*, Ownership> owner_;
  std::vector<Component*> notifyScratch_;
  std::vector<GameObject*> riderScratch_;
};

}  // namespace engine
