// Placement of a scene object: local position, rotation and scale relative to
// the parent. The world matrix, rotation and scale are cached: a change of a
// local value or of the parent marks what it can change stale, on the object
// and everything under it, and the next read rebuilds just what it needs from
// the parent's. A move changes only the matrices (the blocks of the track
// move every step, their turns are rarer), a turn also the world rotations, a
// new scale the world scales. For each of the three, a stale object's
// descendants are stale too, so marking stops at one that already is. Each
// marking also bumps a version number, so that a reader (the physics' world
// shapes) can tell cheaply whether anything moved. The local matrix is kept
// too: after a move only its translation is written again, and below a move
// only the world matrix's translation is worked out again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  // Re-parents; by default the world placement is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Moved();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    Changed(kTurned);
  }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) {
    localRotation_ = Quaternion::Euler(e);
    Changed(kTurned);
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Changed(kScaled);
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the hierarchy (exact without skew).
  Vector3 lossyScale() const;

  const Matrix4& localToWorld() const;
  Matrix4 worldToLocal() const { return localToWorld().InverseAffine(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorld().TransformPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const {
    return worldToLocal().TransformPoint(world);
  }
  // Direction from local to world space, ignoring scale.
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

  // Moves by an offset given in this object's own axes (rotation only, no
  // scale) or in world axes.
  void Translate(Vector3 offset, Space space = Space::Self);
  // Turns by Euler degrees about this object's own axes or the world axes.
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self) {
    TurnBy(Quaternion::Euler(eulerDegrees), space);
  }
  // The same, by the turn those degrees make (for a turn worked out once).
  void TurnBy(const Quaternion& delta, Space space = Space::Self);

  Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }
  Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }

  bool IsChildOf(const Transform& ancestor) const;
  // Changes whenever the world placement may have changed since it was last read.
  uint32_t version() const { return version_; }

 private:
  friend class Scene;
  void DetachFromParent();
  // Of the world values (kAllStale's bits): these on this object and below.
  void MarkStale(uint8_t world);
  // The local position changed, and nothing else.
  void Moved() {
    stale_ |= kTranslationStale;
    MarkStale(kMatrixStale);
  }
  // The local rotation or scale changed, and with it these world values.
  void Changed(uint8_t world) {
    stale_ |= kLocalStale;
    MarkStale(world);
  }

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  // The first four are the world values (the matrix, and of it the rotation
  // and scale columns too); the last two the local matrix's, set only with
  // kMatrixStale: all of it, or only its translation.
  enum : uint8_t {
    kMatrixStale = 1,
    kRotationStale = 2,
    kScaleStale = 4,
    kBasisStale = 8,
    kAllStale = 15,
    kLocalStale = 16,
    kTranslationStale = 32,
  };
  static constexpr uint8_t kTurned = kMatrixStale | kBasisStale | kRotationStale;
  static constexpr uint8_t kScaled = kMatrixStale | kBasisStale | kScaleStale;
  mutable Matrix4 local_;
  mutable Matrix4 world_;
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable uint8_t stale_ = kAllStale | kLocalStale;
  uint32_t version_ = 0;
};

}  // namespace engine
