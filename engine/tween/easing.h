// Easing curves as one table of normalized functions: ease(t) for t in 0..1,
// 0 at the start and 1 at the end.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InQuint,
  OutQuint,
  InOutQuint,
  OutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace engine
