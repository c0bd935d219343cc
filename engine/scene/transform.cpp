#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {

const Matrix4& Transform::localToWorld() const {
  if (stale_ & kMatrixStale) {
    if (stale_ & kLocalStale) {
      local_ = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    } else if (stale_ & kTranslationStale) {
      // What TRS writes there; the rest of it depends on rotation and scale only.
      local_.m[3][0] = localPosition_.x;
      local_.m[3][1] = localPosition_.y;
      local_.m[3][2] = localPosition_.z;
    }
    if (!parent_) {
      world_ = local_;
    } else if (stale_ & (kBasisStale | kLocalStale)) {
      world_ = parent_->localToWorld() * local_;
    } else {
      // Only moved, here or above: the rotation and scale columns are what
      // they were. The translation as the full product sums it.
      const Matrix4& p = parent_->localToWorld();
      for (int row = 0; row < 3; ++row) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += p.m[k][row] * local_.m[3][k];
        world_.m[3][row] = sum;
      }
    }
    stale_ &= ~(kMatrixStale | kBasisStale | kLocalStale | kTranslationStale);
  }
  return world_;
}

void Transform::MarkStale(uint8_t world) {
  if ((stale_ & world) == world) return;
  stale_ |= world;
  ++version_;
  for (Transform* child : children_) child->MarkStale(world);
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Moved();
}

Quaternion Transform::rotation() const {
  if (stale_ & kRotationStale) {
    worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
    stale_ &= ~kRotationStale;
  }
  return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).Normalized();
  Changed(kTurned);
}

Vector3 Transform::lossyScale() const {
  if (stale_ & kScaleStale) {
    worldScale_ = parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
    stale_ &= ~kScaleStale;
  }
  return worldScale_;
}

namespace {
float SafeDivide(float a, float b) { return b != 0 ? a / b : 0; }
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Refuse cycles: an object cannot become its own descendant.
  if (parent && (parent == this || parent->IsChildOf(*this))) return;
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) {
    // Room for a few children from the first one on, so that things hung on
    // an object during play (a gem, its effects) never grow the list.
    if (parent_->children_.capacity() < 8) parent_->children_.reserve(8);
    parent_->children_.push_back(this);
  }
  MarkStale(kAllStale);
  owner_->RefreshActiveInHierarchy();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
    localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                   SafeDivide(worldScale.z, ps.z)};
    Changed(kScaled);
  }
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  MarkStale(kAllStale);
  owner_->RefreshActiveInHierarchy();
}

void Transform::Translate(Vector3 offset, Space space) {
  // Along its own axes, in the parent's frame, is along its own rotation:
  // the world's rotation and the parent's undoing of it cancel (the track's
  // blocks move so every step).
  if (!parent_) {
    localPosition_ += space == Space::Self ? localRotation_ * offset : offset;
    Moved();
    return;
  }
  // Into the parent's frame: undo its rotation, then its scale.
  const Vector3 local =
      space == Space::Self ? localRotation_ * offset : parent_->rotation().Inverse() * offset;
  const Vector3 s = parent_->lossyScale();
  localPosition_ += Vector3{s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                            s.z != 0 ? local.z / s.z : 0};
  Moved();
}

void Transform::TurnBy(const Quaternion& delta, Space space) {
  if (space == Space::Self) {
    localRotation_ = (localRotation_ * delta).Normalized();
    Changed(kTurned);
  } else {
    SetRotation(delta * rotation());
  }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
