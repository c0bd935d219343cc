#include "engine/pool/object_pool.h"

namespace engine {

ObjectPool::ObjectPool(Scene& scene, GameObject& root, std::string name)
    : scene_(&scene), rootRef_(&root), root_(&root), name_(std::move(name)) {}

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
  Bucket& bucket = BucketFor(tmpl);
  GameObject& object = Take(tmpl, bucket);
  object.transform().SetPosition(position);
  object.transform().SetRotation(rotation);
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
  auto it = owner_.find(&instance.gameObject());
  if (it == owner_.end() || !it->second.spawned || it->second.ref.get() != &instance.gameObject()) {
    return;
  }
  it->second.spawned = false;
  GameObject& object = instance.gameObject();
  object.SetActive(false);
  it->second.bucket->idle.push_back(&object);
  Notify(object, false);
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

namespace {
void Collect(GameObject& o, std::vector<Component*>& out) {
  for (auto& c : o.components()) out.push_back(c.get());
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}
}  // namespace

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
