// Overlap tests and trigger events.
//
// Each step computes the set of overlapping pairs and compares it with the
// previous step's: new pairs get OnTriggerEnter, vanished ones
// OnTriggerExit, both sides told. Exits go first, so a shape that moves from
// one collider into a touching one in a single step ends up "inside". A
// collider that was deactivated (or despawned) since a pair formed drops out
// of the set without an exit, and a destroyed one is forgotten at once.
// The engine sub-steps so that nothing moves further per step than the
// thinnest gap the scene relies on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

struct OrientedBox {
  Vector3 center;
  Vector3 axis[3];  // unit axes
  Vector3 half;     // half extents along the axes
};

struct WorldSphere {
  Vector3 center;
  float radius;
};

bool Overlaps(const OrientedBox& a, const OrientedBox& b);
bool Overlaps(const WorldSphere& s, const OrientedBox& b);
bool Overlaps(const WorldSphere& a, const WorldSphere& b);

OrientedBox WorldBox(const BoxCollider& box);
WorldSphere WorldSphereOf(const SphereCollider& sphere);
// Distance along the ray to the box, or a negative value for a miss.
float RayHit(const OrientedBox& box, Vector3 origin, Vector3 direction);

class Physics {
 public:
  Physics() {
    colliders_.reserve(256);
    active_.reserve(256);
    previous_.reserve(256);
    current_.reserve(256);
    events_.reserve(64);
  }

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void OnDeactivated(Collider& collider) { ++collider.epoch_; }

  // Finds overlaps and sends the enter and exit events.
  void Step();
  bool AreTouching(const Collider& a, const Collider& b) const;
  size_t pairCount() const { return previous_.size(); }
  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  struct Pair {
    Collider* a;
    Collider* b;
    uint32_t idA, idB;
    uint32_t epochA, epochB;
    bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  };
  struct Active {
    Collider* collider;
    uint32_t layerBit;
    OrientedBox box;
    WorldSphere sphere;
  };
  static bool Test(const Active& a, const Active& b);
  static bool StillValid(const Pair& p);
  void SendExit(const Pair& p);
  void SendEnter(const Pair& p);

  std::vector<Collider*> colliders_;  // sorted by id
  std::vector<Active> active_;
  struct Event {
    Pair pair;
    bool enter;
  };
  std::vector<Pair> previous_, current_;
  std::vector<Event> events_;
  uint32_t nextId_ = 1;
};

}  // namespace engine
