// Trigger colliders. Every collider is a trigger: the game only needs to know
// when shapes start and stop overlapping. A pair of colliders is tested when
// either one's mask includes the other's object layer.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

inline constexpr uint32_t LayerBit(uint32_t layer) { return 1u << layer; }

enum class ShapeKind : uint8_t { Box, Sphere };

// Layer bits; setting them is noted, so the physics knows to work out again
// which pairs can meet.
class LayerMask {
 public:
  LayerMask(uint32_t bits = 0) : bits_(bits) {}  // NOLINT(google-explicit-constructor)
  LayerMask& operator=(uint32_t bits) {
    bits_ = bits;
    LiveSetChanges::Note();
    return *this;
  }
  operator uint32_t() const { return bits_; }  // NOLINT(google-explicit-constructor)

 private:
  uint32_t bits_;
};

class Collider : public Component {
 public:
  ShapeKind shape() const { return shape_; }
  // Layers (bits) whose colliders this one reports overlaps with.
  LayerMask mask;
  Vector3 center{};  // in the object's local space

  void Awake() override;

  uint32_t id() const { return id_; }

 protected:
  explicit Collider(ShapeKind shape) : shape_(shape) {}

 private:
  friend class Physics;
  ShapeKind shape_;
  uint32_t id_ = 0;     // creation order, for deterministic event order
  uint32_t epoch_ = 0;  // bumped when deactivated: old overlaps are void
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ShapeKind::Box) {}
  BoxCollider(Vector3 center_, Vector3 size_) : Collider(ShapeKind::Box), size(size_) {
    center = center_;
  }
  Vector3 size{1, 1, 1};  // local, before the object's scale
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ShapeKind::Sphere) {}
  SphereCollider(Vector3 center_, float radius_) : Collider(ShapeKind::Sphere), radius(radius_) {
    center = center_;
  }
  float radius = 0.5f;
};

}  // namespace engine
