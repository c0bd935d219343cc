/*
 * Finds which registered colliders overlap and turns changes into trigger events. Step brings the
 * world shapes up to date, retests only pairs in which a shape changed, merges the sorted contacts
 * with those of the last step, then sends exits and enters. Rescan renews the lists of live
 * colliders and pairs when something noted a change. The filters, shapes and flags run parallel to
 * colliders_, and candidates hold indices into it, so a change to that list calls for a rebuild
 * before the next use.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"

namespace engine {

void Collider::Awake() { engine().physics().Register(*this); }

OrientedBox WorldBox(const BoxCollider& box) {
  // One walk up the hierarchy: the world matrix's columns are the box's axes
  // scaled by the object's world scale.
  const Matrix4& m = box.transform().localToWorld();
  OrientedBox out;
  out.center = m.TransformPoint(box.center);
  const float size[3] = {box.size.x, box.size.y, box.size.z};
  float half[3];
  for (int i = 0; i < 3; ++i) {
    const Vector3 column = m.Column(i);
    const float length = column.Length();
    // A column scaled to nothing gives a zero axis rather than a division by zero.
    out.axis[i] = length > 0 ? column / length : Vector3{};
    // A size of 2 under a scale of 3 gives a half extent of 3. The absolute value lets a negative
    // size count as its positive.
    half[i] = std::fabs(size[i] * length) / 2;
  }
  out.half = {half[0], half[1], half[2]};
  return out;
}

WorldSphere WorldSphereOf(const SphereCollider& sphere) {
  const Transform& t = sphere.transform();
  const Vector3 s = t.lossyScale();
  // The shape stays round under uneven scale by taking the largest factor: radius 0.5 under scale
  // (1, 2, 3) becomes 1.5.
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return {t.TransformPoint(sphere.center), sphere.radius * scale};
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
  // Separating axis test: 3 + 3 face axes and 9 edge cross products.
  const float ha[3] = {a.half.x, a.half.y, a.half.z};
  const float hb[3] = {b.half.x, b.half.y, b.half.z};
  float R[3][3], AbsR[3][3];
  constexpr float kEps = 1e-6f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(a.axis[i], b.axis[j]);
      // The slack matters when edges are nearly parallel: their cross product is close to zero,
      // and rounding alone could then report a gap that is not there.
      AbsR[i][j] = std::fabs(R[i][j]) + kEps;
    }
  }
  const Vector3 d = b.center - a.center;
  const float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
  for (int i = 0; i < 3; ++i) {
    // The reach of b along this axis of a. Two aligned boxes with half extents of 1 whose centres
    // are 3 apart are separated, since 3 > 1 + 1.
    const float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
    const float proj = std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]);
    if (proj > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's axis i crossed with b's axis j. It is perpendicular to both, so only the
      // other two extents of each box contribute.
      const float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
      const float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
      const float proj = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (proj > ra + rb) return false;
    }
  }
  return true;
}

bool Overlaps(const WorldSphere& s, const OrientedBox& b) {
  const Vector3 d = s.center - b.center;
  const float half[3] = {b.half.x, b.half.y, b.half.z};
  float distSq = 0;
  for (int i = 0; i < 3; ++i) {
    const float along = Dot(d, b.axis[i]);
    const float excess = std::fabs(along) - half[i];
    // Only the part beyond a face adds distance. For half extents of 1 and a centre at (4, 5, 0)
    // the excesses are 3 and 4, so the squared distance is 25 and a radius of 5 just touches.
    if (excess > 0) distSq += excess * excess;
  }
  return distSq <= s.radius * s.radius;
}

bool Overlaps(const WorldSphere& a, const WorldSphere& b) {
  const float r = a.radius + b.radius;
  const Vector3 d = a.center - b.center;
  return Dot(d, d) <= r * r;
}

float RayHit(const OrientedBox& box, Vector3 origin, Vector3 direction) {
  const Vector3 d = origin - box.center;
  const float half[3] = {box.half.x, box.half.y, box.half.z};
  // Starting at 0 discards boxes behind the origin and makes a ray that begins inside a box return
  // 0.
  float tMin = 0, tMax = 1e30f;
  for (int i = 0; i < 3; ++i) {
    const float o = Dot(d, box.axis[i]);
    const float v = Dot(direction, box.axis[i]);
    // A ray parallel to these two faces can hit only if it starts between them; dividing by v
    // would be meaningless.
    if (std::fabs(v) < 1e-9f) {
      if (std::fabs(o) > half[i]) return -1;
      continue;
    }
    // Where the ray enters and leaves this pair of faces: half extent 1, origin at -5 and
    // direction 1 give 4 and 6. The result is in multiples of the direction's length.
    float t0 = (-half[i] - o) / v, t1 = (half[i] - o) / v;
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return -1;
  }
  return tMin;
}

void Physics::Register(Collider& collider) {
  // Id 0 means not yet registered, so a repeated call cannot list a collider twice.
  if (collider.id_ != 0) return;
  collider.id_ = nextId_++;
  colliders_.push_back(&collider);  // ids grow, so the list stays sorted
  candidatesStale_ = true;
}

void Physics::Unregister(Collider& collider) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
  auto involves = [&](const Pair& p) { return p.a == &collider || p.b == &collider; };
  // Remembered contacts hold plain pointers, so they go with the collider. No exit is sent for
  // them.
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
  candidatesStale_ = true;
}

Physics::Filter Physics::FilterOf(const Collider& c) {
  return {LayerBit(c.gameObject().layer()), c.mask};
}

void Physics::RebuildCandidates() {
  const size_t n = colliders_.size();
  filters_.resize(n);
  // Shapes start afresh along with the pairs: a new pair has no earlier test result to keep, so
  // its colliders must count as changed.
  shapes_.assign(n, Shape{});
  flags_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) filters_[i] = FilterOf(*colliders_[i]);
  candidates_.clear();
  for (size_t i = 0; i < n; ++i) {
    // Starting j after i lists each pair once, lower id first and in sorted order. The merge in
    // Step relies on that order.
    for (size_t j = i + 1; j < n; ++j) {
      const Filter& a = filters_[i];
      const Filter& b = filters_[j];
      // One direction is enough: a collider with an empty mask still pairs with one whose mask
      // holds its layer.
      if (!(a.mask & b.layerBit) && !(b.mask & a.layerBit)) continue;
      candidates_.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
      shapes_[i].involved = shapes_[j].involved = true;
    }
  }
  candidatesStale_ = false;
}

bool Physics::Test(const Collider& ca, const Shape& a, const Collider& cb, const Shape& b) {
  if (ca.shape() == ShapeKind::Box && cb.shape() == ShapeKind::Box) {
    // Most boxes are far apart: centres further than the two circumscribed
    // radii (with room to spare for the separating-axis test's own slack)
    // cannot overlap.
    const Vector3 d = b.box.center - a.box.center;
    // Bounds of 1 and 2 give a reach of 3.031, so only centres farther apart than that skip the
    // full test.
    const float reach = (a.bound + b.bound) * 1.01f + 1e-3f;
    if (Dot(d, d) > reach * reach) return false;
    return Overlaps(a.box, b.box);
  }
  if (ca.shape() == ShapeKind::Sphere && cb.shape() == ShapeKind::Sphere) {
    return Overlaps(a.sphere, b.sphere);
  }
  // The ball against the blocks: most are far, as for two boxes.
  const bool aIsSphere = ca.shape() == ShapeKind::Sphere;
  const WorldSphere& sphere = aIsSphere ? a.sphere : b.sphere;
  const Shape& box = aIsSphere ? b : a;
  const Vector3 d = box.box.center - sphere.center;
  // Overlaps squares the radius, so its sign has no effect there; the absolute value keeps this
  // early exit in agreement.
  const float reach = (std::fabs(sphere.radius) + box.bound) * 1.01f + 1e-3f;
  if (Dot(d, d) > reach * reach) return false;
  return Overlaps(sphere, box.box);
}

bool Physics::Refresh(size_t i) {
  Shape& shape = shapes_[i];
  const Collider& c = *colliders_[i];
  const bool wasLive = shape.live;
  shape.live = c.enabled() && c.gameObject().activeInHierarchy();
  if (!shape.live) return wasLive;
  // A collider that has just come back counts as changed even if its shape is the same, because
  // Rescan cleared the touching state of its pairs while it was away.
  return RefreshShape(i) || !wasLive;
}

namespace {
// Bit for bit: a shape that comes out the same need not be tested again.
template <class T>
bool Same(const T& a, const T& b) {
  // A difference in bits alone, such as 0 against -0, costs one needless test but never a missed
  // one.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// The world matrix's rotation and scale columns, which alone give a box's
// axes and extents.
bool SameBasis(const Matrix4& m, const float (&basis)[11]) {
  return std::memcmp(&m.m[0][0], basis, sizeof basis) == 0;
}
}  // namespace

bool Physics::RefreshShape(size_t i) {
  Shape& shape = shapes_[i];
  const Collider& c = *colliders_[i];
  const uint32_t version = c.transform().version();
  bool changed = true;
  if (c.shape() == ShapeKind::Box) {
    const auto& box = static_cast<const BoxCollider&>(c);
    // The version stands for the transform only. Centre and size are plain fields that can change
    // without it, so they are compared as well.
    if (shape.known && shape.version == version && shape.center == box.center &&
        shape.size == box.size) {
      return false;
    }
    const Matrix4& m = box.transform().localToWorld();
    if (shape.known && shape.size == box.size && SameBasis(m, shape.basis)) {
      // Only moved (a block sliding along the track): the axes and extents stay.
      const Vector3 center = m.TransformPoint(box.center);
      changed = !Same(center, shape.box.center);
      shape.box.center = center;
    } else {
      const OrientedBox world = WorldBox(box);
      changed = !shape.known || !Same(world, shape.box);
      shape.box = world;
      // Radius of the sphere around the box, for the early exit in Test: half extents (1, 2, 2)
      // give 3.
      shape.bound = shape.box.half.Length();
      std::memcpy(shape.basis, &m.m[0][0], sizeof shape.basis);
    }
    shape.size = box.size;
  } else {
    const auto& sphere = static_cast<const SphereCollider&>(c);
    if (shape.known && shape.version == version && shape.center == sphere.center &&
        shape.size.x == sphere.radius) {
      return false;
    }
    // A ball spinning in place keeps its world sphere.
    const WorldSphere world = WorldSphereOf(sphere);
    changed = !shape.known || !Same(world, shape.sphere);
    shape.sphere = world;
    // A sphere has no size vector, so its radius is kept in x for the comparison above.
    shape.size = {sphere.radius, 0, 0};
  }
  // Stored even when the world shape came out the same, so that the next step can return early.
  shape.version = version;
  shape.center = c.center;
  shape.known = true;
  return changed;
}

void Physics::Rescan() {
  if (candidatesStale_) RebuildCandidates();
  liveColliders_.clear();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    // A layer or mask changed since the pairs were worked out: again, from
    // the first collider.
    if (!(FilterOf(*colliders_[i]) == filters_[i])) {
      RebuildCandidates();
      liveColliders_.clear();
      // The loop's increment wraps this back to 0.
      i = static_cast<size_t>(-1);
      continue;
    }
    Shape& shape = shapes_[i];
    if (!shape.involved) continue;
    const bool changed = Refresh(i);
    flags_[i] = static_cast<uint8_t>((shape.live ? kLive : 0) | (changed ? kChanged : 0));
    if (shape.live) liveColliders_.push_back(static_cast<uint32_t>(i));
  }
  liveCandidates_.clear();
  for (size_t k = 0; k < candidates_.size(); ++k) {
    Candidate& pair = candidates_[k];
    // The live bit survives only if both colliders have it.
    if (flags_[pair.a] & flags_[pair.b] & kLive) {
      liveCandidates_.push_back(static_cast<uint32_t>(k));
    } else {
      // Drops the pair from the next contact list, and keeps an old result from returning when the
      // pair goes live again.
      pair.touching = false;
    }
  }
}

void Physics::Step() {
  const uint64_t changes = LiveSetChanges::count();
  // The short path reuses the lists of the last Rescan, so a change of layer, mask or active state
  // has to be counted by LiveSetChanges or it goes unnoticed here.
  if (candidatesStale_ || changes != changesSeen_) {
    changesSeen_ = changes;
    Rescan();
  } else {
    for (uint32_t i : liveColliders_) {
      // Written anew each step, which also clears the changed bit of the step before.
      flags_[i] = static_cast<uint8_t>(kLive | (RefreshShape(i) ? kChanged : 0));
    }
  }
  current_.clear();
  for (uint32_t k : liveCandidates_) {
    Candidate& pair = candidates_[k];
    Collider* a = colliders_[pair.a];
    Collider* b = colliders_[pair.b];
    // If neither shape changed, the earlier answer still holds.
    if ((flags_[pair.a] | flags_[pair.b]) & kChanged) {
      pair.touching = Test(*a, shapes_[pair.a], *b, shapes_[pair.b]);
    }
    // The epochs are copied into the contact so that a later deactivation shows up as a mismatch.
    if (pair.touching) current_.push_back({a, b, a->id_, b->id_, a->epoch_, b->epoch_});
  }
  // Both sets are sorted by (idA, idB), since the candidates follow the id order.
  events_.clear();
  size_t i = 0, j = 0;
  // Merges the two lists. With (1,2), (1,5) before and (1,2), (2,3) now, the first pair matches,
  // (1,5) becomes an exit and (2,3) an enter.
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
      events_.push_back({previous_[i++], false});
    } else if (i == previous_.size() || current_[j] < previous_[i]) {
      events_.push_back({current_[j++], true});
    } else {
      // Same pair. If either collider was deactivated in between, the old
      // contact is void (no exit) and this is a new one.
      const Pair& old = previous_[i];
      const Pair& now = current_[j];
      if (old.epochA != now.epochA || old.epochB != now.epochB) events_.push_back({now, true});
      ++i;
      ++j;
    }
  }
  // Done before any event goes out, so a handler that asks AreTouching gets this step's contacts.
  previous_.swap(current_);
  // Exits before enters; every event runs game code that may deactivate
  // colliders, so each one checks again.
  for (const Event& e : events_) {
    if (!e.enter && StillValid(e.pair)) SendExit(e.pair);
  }
  for (const Event& e : events_) {
    if (e.enter && StillValid(e.pair)) SendEnter(e.pair);
  }
}

bool Physics::StillValid(const Pair& p) {
  // The epochs catch a collider switched off and on again since the contact was recorded, which
  // the active checks below would miss.
  if (p.a->epoch_ != p.epochA || p.b->epoch_ != p.epochB) return false;
  return p.a->enabled() && p.b->enabled() && p.a->gameObject().activeInHierarchy() &&
         p.b->gameObject().activeInHierarchy();
}

void Physics::SendExit(const Pair& p) {
  Collider& a = *p.a;
  Collider& b = *p.b;
  for (auto& c : a.gameObject().components()) c->OnTriggerExit(b);
  // The handlers of the first object may have switched off either collider; the second object is
  // then not told.
  if (!StillValid(p)) return;
  for (auto& c : b.gameObject().components()) c->OnTriggerExit(a);
}

void Physics::SendEnter(const Pair& p) {
  Collider& a = *p.a;
  Collider& b = *p.b;
  for (auto& c : a.gameObject().components()) c->OnTriggerEnter(b);
  // As for exits, the contact may have ended while the first object's handlers ran.
  if (!StillValid(p)) return;
  for (auto& c : b.gameObject().components()) c->OnTriggerEnter(a);
}

bool Physics::AreTouching(const Collider& a, const Collider& b) const {
  // Callers may pass the colliders in either order, while a stored pair has the lower id first.
  return std::any_of(previous_.begin(), previous_.end(), [&](const Pair& p) {
    return (p.a == &a && p.b == &b) || (p.a == &b && p.b == &a);
  });
}

}  // namespace engine
