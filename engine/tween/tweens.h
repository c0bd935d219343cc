// Tweens: one property interpolated over game seconds with an easing.
//
// Every tween is bound to a target object and dies silently with it. The
// start value is read when the tween is made. Update and completion callbacks
// run inside Advance and may start or kill tweens: a tween made in a
// completion callback inherits the finished tween's leftover time and is
// advanced in the same pass, so chained steps (the hop's rise and fall) keep
// exact timing at any frame rate. Tweens made elsewhere (in Update, say) are
// first advanced in the same frame's pass.
//
// Storage is a pre-reserved vector and callbacks are InplaceFunctions, so a
// running game makes tweens without heap allocations.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/inplace_function.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/tween/easing.h"

namespace engine {

class Tweens;

class TweenBuilder {
 public:
  TweenBuilder(Tweens& tweens, size_t index, uint32_t id)
      : tweens_(&tweens), index_(index), id_(id) {}
  TweenBuilder& SetEase(Ease ease);
  TweenBuilder& OnComplete(InplaceFunction<void()> fn);
  // Called after every change with the eased progress 0..1.
  TweenBuilder& OnUpdate(InplaceFunction<void(float)> fn);
  uint32_t id() const { return id_; }

 private:
  struct Tween* Get() const;
  Tweens* tweens_;
  size_t index_;
  uint32_t id_;
};

enum class TweenKind : uint8_t {
  LocalY,
  LocalX,
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  Scale,
  Value,
  ColorValue,
};

struct Tween {
  uint32_t id = 0;
  TweenKind kind = TweenKind::Value;
  Ease ease = kDefaultEase;
  bool alive = false;
  bool madeInPass = false;
  ObjectRef target;
  Transform* transform = nullptr;  // valid while `target` lives
  float duration = 0;
  float elapsed = 0;
  Vector3 from, to;
  Quaternion fromRotation, toRotation;
  Color fromColor, toColor;
  InplaceFunction<void(float)> setFloat;
  InplaceFunction<void(Color)> setColor;
  InplaceFunction<void()> onComplete;
  InplaceFunction<void(float)> onUpdate;
};

class Tweens {
 public:
  Tweens() { tweens_.reserve(512); }

  TweenBuilder MoveLocalY(Transform& t, float to, float duration);
  TweenBuilder MoveLocalX(Transform& t, float to, float duration);
  TweenBuilder Move(Transform& t, Vector3 to, float duration);
  TweenBuilder MoveLocal(Transform& t, Vector3 to, float duration);
  // To Euler degrees, the shortest way.
  TweenBuilder Rotate(Transform& t, Vector3 toEuler, float duration);
  TweenBuilder RotateLocal(Transform& t, Vector3 toEuler, float duration);
  TweenBuilder Scale(Transform& t, Vector3 to, float duration);
  // Any float: from, to and a setter; `owner` bounds its life.
  TweenBuilder Value(GameObject& owner, float from, float to, float duration,
                     InplaceFunction<void(float)> set);
  // Any colour through a getter (read now) and a setter.
  TweenBuilder ColorTo(GameObject& owner, Color from, Color to, float duration,
                       InplaceFunction<void(Color)> set);
  // The alpha of a colour that lives with `owner` (a material, sprite or text).
  TweenBuilder Alpha(GameObject& owner, Color& color, float to, float duration);

  // Kills the tweens of one object without completing them.
  void Cancel(const GameObject& target);
  void CancelAll();
  bool IsTweening(const GameObject& target) const;
  size_t activeCount() const;

  void Advance(float gameDeltaTime);

 private:
  friend class TweenBuilder;
  TweenBuilder Make(GameObject& owner, TweenKind kind, float duration);
  void Apply(Tween& t, float eased);

  std::vector<Tween> tweens_;
  uint32_t nextId_ = 1;
  bool inPass_ = false;
  float carry_ = 0;  // leftover time handed to tweens made in a completion
};

}  // namespace engine
