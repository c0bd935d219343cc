/*
 * Makes, runs and removes tweens held in one vector. The making methods append through Make, fill
 * in the start and end values, and return a TweenBuilder that finds its tween again by index and
 * id. Advance walks the vector once per call, adds time, writes the eased value through Apply,
 * runs callbacks and finally erases what is no longer alive. Cancelling only clears `alive`, so
 * indices hold still during a pass, and inPass_ and carry_ tell Make how much time a tween born in
 * a callback starts with.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <utility>

namespace engine {

// The index alone is not enough: once Advance has erased dead tweens, the slot may hold another
// tween or lie past the end. The id check then yields null, and the builder's setters do nothing.
Tween* TweenBuilder::Get() const {
  if (index_ < tweens_->tweens_.size() && tweens_->tweens_[index_].id == id_) {
    return &tweens_->tweens_[index_];
  }
  return nullptr;
}

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
  if (Tween* t = Get()) t->ease = ease;
  return *this;
}

TweenBuilder& TweenBuilder::OnComplete(InplaceFunction<void()> fn) {
  if (Tween* t = Get()) t->onComplete = std::move(fn);
  return *this;
}

TweenBuilder& TweenBuilder::OnUpdate(InplaceFunction<void(float)> fn) {
  if (Tween* t = Get()) t->onUpdate = std::move(fn);
  return *this;
}

TweenBuilder Tweens::Make(GameObject& owner, TweenKind kind, float duration) {
  tweens_.emplace_back();
  Tween& t = tweens_.back();
  t.id = nextId_++;
  t.kind = kind;
  t.alive = true;
  t.madeInPass = inPass_;
  // carry_ is nonzero only while a completion callback runs, so a tween made in an update callback
  // starts at 0.
  t.elapsed = inPass_ ? carry_ : 0;
  t.target = &owner;
  t.transform = &owner.transform();
  t.duration = duration;
  return TweenBuilder(*this, tweens_.size() - 1, t.id);
}

TweenBuilder Tweens::MoveLocalY(Transform& tr, float to, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::LocalY, duration);
  // The builder keeps an index, not a reference, so the new tween is filled in through back()
  // after Make has returned.
  tweens_.back().from.y = tr.localPosition().y;
  tweens_.back().to.y = to;
  return b;
}

TweenBuilder Tweens::MoveLocalX(Transform& tr, float to, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::LocalX, duration);
  tweens_.back().from.x = tr.localPosition().x;
  tweens_.back().to.x = to;
  return b;
}

TweenBuilder Tweens::Move(Transform& tr, Vector3 to, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::Position, duration);
  tweens_.back().from = tr.position();
  tweens_.back().to = to;
  return b;
}

TweenBuilder Tweens::MoveLocal(Transform& tr, Vector3 to, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::LocalPosition, duration);
  tweens_.back().from = tr.localPosition();
  tweens_.back().to = to;
  return b;
}

TweenBuilder Tweens::Rotate(Transform& tr, Vector3 toEuler, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::Rotation, duration);
  tweens_.back().fromRotation = tr.rotation();
  // The start is kept as a quaternion too, so Apply can Slerp between them rather than blend Euler
  // angles.
  tweens_.back().toRotation = Quaternion::Euler(toEuler);
  return b;
}

TweenBuilder Tweens::RotateLocal(Transform& tr, Vector3 toEuler, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::LocalRotation, duration);
  tweens_.back().fromRotation = tr.localRotation();
  tweens_.back().toRotation = Quaternion::Euler(toEuler);
  return b;
}

TweenBuilder Tweens::Scale(Transform& tr, Vector3 to, float duration) {
  TweenBuilder b = Make(tr.gameObject(), TweenKind::Scale, duration);
  tweens_.back().from = tr.localScale();
  tweens_.back().to = to;
  return b;
}

TweenBuilder Tweens::Value(GameObject& owner, float from, float to, float duration,
                           InplaceFunction<void(float)> set) {
  TweenBuilder b = Make(owner, TweenKind::Value, duration);
  tweens_.back().from.x = from;
  tweens_.back().to.x = to;
  tweens_.back().setFloat = std::move(set);
  return b;
}

TweenBuilder Tweens::ColorTo(GameObject& owner, Color from, Color to, float duration,
                             InplaceFunction<void(Color)> set) {
  TweenBuilder b = Make(owner, TweenKind::ColorValue, duration);
  tweens_.back().fromColor = from;
  tweens_.back().toColor = to;
  tweens_.back().setColor = std::move(set);
  return b;
}

TweenBuilder Tweens::Alpha(GameObject& owner, Color& color, float to, float duration) {
  // The setter keeps a bare pointer, so the colour must live at least as long as `owner`. Advance
  // drops the tween once the owner is gone, before the setter could run.
  Color* target = &color;
  return Value(owner, color.a, to, duration, [target](float a) { target->a = a; });
}

void Tweens::Cancel(const GameObject& target) {
  const ObjectRef ref(&target);
  for (Tween& t : tweens_) {
    // Only marked here, since this may be called from a callback while Advance is walking the
    // vector. The slot goes at the end of the pass; IsTweening and activeCount ignore it at once.
    if (t.alive && t.target == ref) t.alive = false;
  }
}

void Tweens::CancelAll() {
  for (Tween& t : tweens_) t.alive = false;
}

bool Tweens::IsTweening(const GameObject& target) const {
  const ObjectRef ref(&target);
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.alive && t.target == ref; });
}

size_t Tweens::activeCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; }));
}

namespace {
// Returns `b` itself at the end, because a + (b - a) can miss it by a rounding error.
float Mix(float a, float b, float e) { return e >= 1 ? b : a + (b - a) * e; }
}  // namespace

// The caller must have checked that the target lives, as `transform` is a bare pointer to part of
// it.
void Tweens::Apply(Tween& t, float e) {
  Transform& tr = *t.transform;
  switch (t.kind) {
    case TweenKind::LocalY: {
      // Start from the current position and replace one axis, so a LocalX and a LocalY tween can
      // run on the same transform together.
      Vector3 p = tr.localPosition();
      p.y = Mix(t.from.y, t.to.y, e);
      tr.SetLocalPosition(p);
      break;
    }
    case TweenKind::LocalX: {
      Vector3 p = tr.localPosition();
      p.x = Mix(t.from.x, t.to.x, e);
      tr.SetLocalPosition(p);
      break;
    }
    case TweenKind::Position:
      tr.SetPosition(Lerp(t.from, t.to, e));
      break;
    case TweenKind::LocalPosition:
      tr.SetLocalPosition(Lerp(t.from, t.to, e));
      break;
    case TweenKind::Rotation:
      tr.SetRotation(Slerp(t.fromRotation, t.toRotation, e));
      break;
    case TweenKind::LocalRotation:
      tr.SetLocalRotation(Slerp(t.fromRotation, t.toRotation, e));
      break;
    case TweenKind::Scale:
      tr.SetLocalScale(Lerp(t.from, t.to, e));
      break;
    case TweenKind::Value:
      t.setFloat(Mix(t.from.x, t.to.x, e));
      break;
    case TweenKind::ColorValue:
      t.setColor(Lerp(t.fromColor, t.toColor, e));
      break;
  }
}

void Tweens::Advance(float dt) {
  inPass_ = true;
  // The vector grows while callbacks make tweens; index, never hold references
  // across a callback.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (!tweens_[i].alive) continue;
    // The target is gone: end the tween before Apply touches its transform, and without running
    // onComplete.
    if (!tweens_[i].target) {
      tweens_[i].alive = false;
      continue;
    }
    {
      Tween& t = tweens_[i];
      if (t.madeInPass) {
        t.madeInPass = false;  // its share of time came with it
      } else {
        t.elapsed += dt;
      }
    }
    const bool done = tweens_[i].elapsed >= tweens_[i].duration;
    // A zero duration would divide by zero, so it counts as finished and jumps to the end value on
    // its first pass.
    const float progress =
        tweens_[i].duration > 0 ? std::min(tweens_[i].elapsed / tweens_[i].duration, 1.0f) : 1.0f;
    // The last step uses exactly 1 rather than the curve, whose floating-point result may fall
    // just short.
    const float eased = done ? 1.0f : Evaluate(tweens_[i].ease, progress);
    Apply(tweens_[i], eased);
    // `alive` is tested again here and before completion, because a setter or the update callback
    // may have cancelled this tween.
    if (tweens_[i].onUpdate && tweens_[i].alive) {
      auto update = tweens_[i].onUpdate;  // copy: the callback may grow the vector
      update(eased);
    }
    if (done && tweens_[i].alive) {
      // Cleared before the callback runs, so IsTweening there no longer counts this tween.
      tweens_[i].alive = false;
      // With duration 0.10, elapsed 0.08 and a step of 0.05, elapsed becomes 0.13 and 0.03 is left
      // over. A tween made in onComplete starts at 0.03, and when this loop reaches it, madeInPass
      // keeps the 0.05 from being added as well.
      const float leftover = tweens_[i].elapsed - tweens_[i].duration;
      // Moved out of the slot first, as a tween made by the callback may reallocate the vector and
      // the function with it.
      auto complete = std::move(tweens_[i].onComplete);
      if (complete) {
        const float outer = carry_;
        carry_ = leftover;
        complete();
        carry_ = outer;
      }
    }
  }
  inPass_ = false;
  carry_ = 0;
  // The only place where slots move, after the loop is done with its indices. The survivors keep
  // their order.
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.alive; }),
      tweens_.end());
}

}  // namespace engine
