#include "engine/pool/object_pool.h"

namespace engine {

ObjectPool::ObjectPool(Scene& scene, GameObject& root, std::string name)
    : scene_(&scene), rootRef_(&root), root_(&root), name_(std::move(name)) {
  notifyScratch_.reserve(64);
  riderScratch_.reserve(16);
}

ObjectPool::Bucket& ObjectPool::BucketFor(const Template& tmpl) {
  auto it = buckets_.find(&tmpl);
  if (it != buckets_.end()) return it->second;
  return buckets_[&tmpl];
}

GameObject& ObjectPool::Take(const Template& tmpl, Bucket& bucket) {
  for (;;) {
    if (bucket.idle.empty()) Grow(tmpl, bucket);
    GameObject* object = bucket.idle.back();
    bucket.idle.pop_back();
    auto it = owner_.find(object);
    if (it == owner_.end() || it->second.ref.get() != object) {
      // Destroyed behind the pool's back: drop it and look again.
      if (it != owner_.end()) owner_.erase(it);
      continue;
    }
    it->second.spawned = true;
    return *object;
  }
}

void ObjectPool::Grow(const Template& tmpl, Bucket& bucket) {
  GameObject& object = scene_->Instantiate(tmpl);
  bucket.position = object.transform().localPosition();
  bucket.rotation = object.transform().localRotation();
  object.transform().SetParent(&root_->transform(), true);
  object.SetActive(false);
  owner_[&object] = {&bucket, false, ObjectRef(&object)};
  if (bucket.idle.capacity() == bucket.idle.size()) bucket.idle.reserve(bucket.idle.size() * 2 + 4);
  bucket.idle.push_back(&object);
}

Transform& ObjectPool::Spawn(const Template& tmpl, Vector3 position, Quaternion rotation) {
  return Spawn(tmpl, position, rotation, nullptr);
}

Transform& ObjectPool::Spawn(const Template& tmpl, Vector3 position, Quaternion rotation,
                             Transform* parent) {
  Bucket& bucket = BucketFor(tmpl);
  GameObject& object = Take(tmpl, bucket);
  object.transform().SetPosition(position);
  object.transform().SetRotation(rotation);
  if (parent) object.transform().SetParent(parent);
  object.SetActive(true);
  Notify(object, true);
  return object.transform();
}

Transform& ObjectPool::Spawn(const Template& tmpl) {
  Bucket& bucket = BucketFor(tmpl);
  GameObject& object = Take(tmpl, bucket);
  object.transform().SetPosition(bucket.position);
  object.transform().SetRotation(bucket.rotation);
  object.SetActive(true);
  Notify(object, true);
  return object.transform();
}

void ObjectPool::Despawn(Transform& instance) {
  GameObject& object = instance.gameObject();
  if (!IsSpawned(instance)) return;
  ReturnRiders(object);
  Ownership& owned = owner_.find(&object)->second;
  owned.spawned = false;
  object.SetActive(false);
  owned.bucket->idle.push_back(&object);
  Notify(object, false);
}

bool ObjectPool::IsInstance(const GameObject& object) const {
  auto it = owner_.find(&object);
  return it != owner_.end() && it->second.ref.get() == &object;
}

void ObjectPool::FindRiders(GameObject& object, std::vector<GameObject*>& out) const {
  for (Transform* child : object.transform().children()) {
    GameObject& o = child->gameObject();
    if (IsInstance(o)) {
      out.push_back(&o);
    } else {
      FindRiders(o, out);
    }
  }
}

void ObjectPool::ReturnRiders(GameObject& carrier) {
  // Listed first: returning a rider moves it, which changes the children
  // being walked. Nested calls stack their lists above ours.
  const size_t begin = riderScratch_.size();
  FindRiders(carrier, riderScratch_);
  for (size_t i = begin; i < riderScratch_.size(); ++i) {
    GameObject& rider = *riderScratch_[i];
    Despawn(rider.transform());
    // Idle instances wait under the root, not on a block that may be handed
    // out again.
    if (rider.transform().IsChildOf(carrier.transform())) {
      rider.transform().SetParent(&root_->transform());
    }
  }
  riderScratch_.resize(begin);
}

bool ObjectPool::IsSpawned(const Transform& instance) const {
  auto it = owner_.find(&instance.gameObject());
  return it != owner_.end() && it->second.spawned && it->second.ref.get() == &instance.gameObject();
}

void ObjectPool::Preload(const Template& tmpl, int count) {
  Bucket& bucket = BucketFor(tmpl);
  for (int i = 0; i < count; ++i) Grow(tmpl, bucket);
}

size_t ObjectPool::idleCount(const Template& tmpl) const {
  auto it = buckets_.find(&tmpl);
  return it == buckets_.end() ? 0 : it->second.idle.size();
}

void ObjectPool::Collect(GameObject& o, std::vector<Component*>& out) const {
  for (auto& c : o.components()) out.push_back(c.get());
  for (Transform* child : o.transform().children()) {
    // Another instance riding on this one is told by its own Spawn and Despawn.
    if (!IsInstance(child->gameObject())) Collect(child->gameObject(), out);
  }
}

void ObjectPool::Notify(GameObject& object, bool spawned) {
  // Snapshot the instance's components first: a callback may spawn other
  // instances and hang them under this one (a gem on a block), and those are
  // told by their own Spawn. Nested calls stack their snapshots above ours.
  const size_t begin = notifyScratch_.size();
  Collect(object, notifyScratch_);
  const size_t end = notifyScratch_.size();
  for (size_t i = begin; i < end; ++i) {
    Component* c = notifyScratch_[i];
    if (spawned) {
      c->OnSpawned();
    } else {
      c->OnDespawned();
    }
  }
  notifyScratch_.resize(begin);
}

}  // namespace engine
