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
//
// Most pairs can never meet: their layers and masks rule them out. The
// pairs that can are kept in a list, rebuilt only when a collider comes or
// goes or one's layer or mask changes, and a step computes world shapes only
// for colliders in that list. A world shape is rebuilt only when its
// transform or its own size moved since the last step (and only its centre
// when the transform just moved), and a pair is tested again only when one of
// its two shapes came out different. Which colliders are live
// and which pairs can meet is worked out again only after a change that can
// alter it (see LiveSetChanges); otherwise a step looks at the live
// colliders and their pairs alone, and a frame where nothing moves costs a
// walk over those and no geometry.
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
    filters_.reserve(256);
    shapes_.reserve(256);
    flags_.reserve(256);
    liveColliders_.reserve(256);
    liveCandidates_.reserve(512);
    candidates_.reserve(256);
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
  // Pairs whose layers and masks let them meet, as of the last step.
  size_t candidatePairCount() const { return candidates_.size(); }
  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  struct Pair {
    Collider* a;
    Collider* b;
    uint32_t idA, idB;
    uint32_t epochA, epochB;
    bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  };
  // What decides whether two colliders can meet.
  struct Filter {
    uint32_t layerBit, mask;
    bool operator==(const Filter&) const = default;
  };
  struct Shape {
    bool involved = false;  // in at least one candidate pair
    bool live = false;      // enabled and active in the hierarchy this step
    bool known = false;     // box or sphere holds the world shape for the values below
    uint32_t version = 0;   // of the transform, when the shape was computed
    Vector3 center, size;   // the collider's own values then (size.x: a sphere's radius)
    float bound = 0;        // a box's circumscribed radius, for a quick miss
    // A box's world matrix where its axes came from: the rotation and scale
    // columns (the first eleven floats).
    float basis[11] = {};
    OrientedBox box;
    WorldSphere sphere;
  };
  struct Candidate {
    uint32_t a, b;          // indices into colliders_, a < b
    bool touching = false;  // as of the last test
  };
  // Brings shapes_[i] up to date, liveness and then world shape; true if
  // its world shape changed (or it just became live).
  bool Refresh(size_t i);
  bool RefreshShape(size_t i);
  // Checks every collider's layer and mask (rebuilding the pairs if one
  // changed) and liveness, and lists the live colliders and pairs.
  void Rescan();
  static Filter FilterOf(const Collider& c);
  void RebuildCandidates();
  static bool Test(const Collider& ca, const Shape& a, const Collider& cb, const Shape& b);
  static bool StillValid(const Pair& p);
  void SendExit(const Pair& p);
  void SendEnter(const Pair& p);

  std::vector<Collider*> colliders_;  // sorted by id
  std::vector<Filter> filters_;       // beside colliders_, as of the last rebuild
  std::vector<Shape> shapes_;         // beside colliders_
  // Beside colliders_, what the pair loop reads of the shapes, packed.
  enum : uint8_t { kLive = 1, kChanged = 2 };
  std::vector<uint8_t> flags_;
  std::vector<Candidate> candidates_;  // sorted by (a, b), hence by id
  bool candidatesStale_ = true;
  std::vector<uint32_t> liveColliders_;   // involved and live, as of the last rescan
  std::vector<uint32_t> liveCandidates_;  // indices into candidates_, both sides live
  uint64_t changesSeen_ = 0;
  struct Event {
    Pair pair;
    bool enter;
  };
  std::vector<Pair> previous_, current_;
  std::vector<Event> events_;
  uint32_t nextId_ = 1;
};

}  // namespace engine
