/*
 * Turns pointer, wheel and arrow input into one clamped offset and places the content by it.
 * Update tracks a press from touch-down to release, estimates a speed during the drag and spends
 * it as a glide afterwards. Update and both setters end in Apply, which moves the first child and
 * renews the clip corners below it. PressCounts reads the press state that Update records, so tap
 * wrappers depend on Update running for each touch-down.
 */
#include "engine/input/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

// Content shorter than the frame gives 0, so such a list cannot scroll.
float ScrollArea::maxOffset() const { return std::max(0.0f, contentLength_ - size.y); }

void ScrollArea::SetContentLength(float length) {
  contentLength_ = std::isfinite(length) ? std::max(0.0f, length) : 0.0f;
  if (offset_ > maxOffset()) {
    offset_ = maxOffset();
    velocity_ = 0;
  }
  Apply();
}

void ScrollArea::SetOffset(float offset) {
  offset_ = std::isfinite(offset) ? std::clamp(offset, 0.0f, maxOffset()) : 0.0f;
  velocity_ = 0;
  Apply();
}

Transform* ScrollArea::Content() const {
  const auto& children = transform().children();
  return children.empty() ? nullptr : children.front();
}

bool ScrollArea::PointerLocal(Vector3 pointer, Vector3& local) const {
  const Camera* camera = engine().mainCamera();
  if (!camera) return false;
  Vector3 origin, direction;
  camera->ScreenPointToRay(pointer, static_cast<float>(engine().platform().screenWidth()),
                           static_cast<float>(engine().platform().screenHeight()), origin,
                           direction);
  // Where the ray meets the frame's plane, in the frame's own units.
  const Matrix4 toLocal = transform().worldToLocal();
  const Vector3 o = toLocal.TransformPoint(origin);
  const Vector3 d = toLocal.TransformVector(direction);
  if (std::fabs(d.z) < 1e-6f) return false;
  // The frame lies in local z = 0, so t solves o.z + t * d.z = 0: with o.z = 10 and d.z = -2, t is
  // 5. A negative t means the plane is behind the ray's origin.
  const float t = -o.z / d.z;
  if (t < 0) return false;
  local = o + d * t;
  return true;
}

bool ScrollArea::InFrame(Vector3 local) const {
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

bool ScrollArea::PressCounts() const {
  const Input& input = engine().input();
  Vector3 local;
  // A press and release within one frame: this step's touch-down is not
  // tracked yet.
  if (input.GetPointerDown()) return PointerLocal(input.pointerPosition(), local) && InFrame(local);
  if (!pressInside_ || pressMoved_) return false;
  const Vector3 travel = input.pointerPosition() - downPixel_;
  if (travel.Length() > kTapSlopPixels) return false;
  // The small margin keeps rounding from refusing a tap that lasted exactly kTapSeconds.
  return engine().time().realTime - downTime_ <= kTapSeconds + 1e-4;
}

std::function<void()> ScrollArea::QuickTap(std::function<void()> press) {
  // The rule is checked when the press fires, not when it is wrapped, and a Ref is held so that
  // the area can be tested first.
  return [area = Ref<ScrollArea>(this), press = std::move(press)] {
    if (area && area->PressCounts() && press) press();
  };
}

void ScrollArea::Update() {
  Input& input = engine().input();
  const float dt = engine().time().unscaledDeltaTime;
  Vector3 local;
  if (input.GetPointerDown()) {
    pressInside_ = PointerLocal(input.pointerPosition(), local) && InFrame(local);
    pressMoved_ = false;
    downPixel_ = input.pointerPosition();
    downTime_ = engine().time().realTime;
    dragging_ = pressInside_;
    if (dragging_) {
      lastY_ = local.y;
      velocity_ = 0;
      sampledFrame_ = engine().time().frameCount;
      sampledTime_ = downTime_;
    }
  } else if (dragging_ && input.GetPointer() && engine().time().frameCount != sampledFrame_ &&
             PointerLocal(input.pointerPosition(), local)) {
    // The pointer moves once a frame; the later steps of a long frame would
    // read as a halt and stall the glide.
    if ((input.pointerPosition() - downPixel_).Length() > kTapSlopPixels) pressMoved_ = true;
    const double now = engine().time().realTime;
    const float elapsed = static_cast<float>(now - sampledTime_);
    const float before = offset_;
    offset_ = std::clamp(offset_ + local.y - lastY_, 0.0f, maxOffset());
    lastY_ = local.y;
    // The glide takes the speed of the last moments of the drag.
    if (elapsed > 0) velocity_ = 0.5f * velocity_ + 0.5f * (offset_ - before) / elapsed;
    sampledFrame_ = engine().time().frameCount;
    sampledTime_ = now;
  }
  // Also ends a drag whose pointer is no longer held without a release edge. The glide then begins
  // in this same step.
  if (dragging_ && (input.GetPointerUp() || !input.GetPointer())) dragging_ = false;

  if (!dragging_) {
    if (input.wheelDelta() != 0) {
      // Positive notches lead towards the top: one notch on a frame 5 units high lowers the offset
      // by 1.
      offset_ -= input.wheelDelta() * kWheelStep * size.y;
      velocity_ = 0;
    }
    // Both arrows held together cancel out.
    if (input.GetArrowUp() != input.GetArrowDown()) {
      offset_ += (input.GetArrowDown() ? 1.0f : -1.0f) * kArrowSpeed * size.y * dt;
      velocity_ = 0;
    }
    if (velocity_ != 0) {
      offset_ += velocity_ * dt;
      // Raising the factor to dt makes the slowdown independent of the step length: after one
      // second the speed is 0.05 of what it was, however the second was split.
      velocity_ *= std::pow(kGlideDecayPerSecond, dt);
      if (std::fabs(velocity_) < kStopSpeed * size.y) velocity_ = 0;
    }
    const float clamped = std::clamp(offset_, 0.0f, maxOffset());
    if (clamped != offset_) velocity_ = 0;  // the glide stops at an end
    offset_ = clamped;
  }
  Apply();
}

void ScrollArea::Apply() {
  Transform* content = Content();
  if (!content) return;
  const Vector3 at = content->localPosition();
  // Offset 0 puts the content's origin on the frame's top edge; a frame 4 units high at offset 1
  // puts it at y = 3.
  content->SetLocalPosition({at.x, size.y * 0.5f + offset_, at.z});
  ClipContent(*content);
}

void ScrollArea::ClipContent(Transform& node) const {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  for (const auto& component : node.gameObject().components()) {
    auto* renderable = dynamic_cast<Renderable*>(component.get());
    if (!renderable) continue;
    renderable->clip.active = true;
    // The corners come from the area's transform, not the node's, so everything below the content
    // shares one frame. They must be renewed whenever the area moves.
    renderable->clip.corners[0] = transform().TransformPoint({-hx, -hy, 0});
    renderable->clip.corners[1] = transform().TransformPoint({hx, -hy, 0});
    renderable->clip.corners[2] = transform().TransformPoint({hx, hy, 0});
    renderable->clip.corners[3] = transform().TransformPoint({-hx, hy, 0});
  }
  for (Transform* child : node.children()) ClipContent(*child);
}

}  // namespace engine
