/*
 * Maps normalized time to eased progress with one switch over the curve. Evaluate clamps its input
 * first, so the formulas see only 0 to 1, and the helpers OutBounce and Pow5 rely on that range.
 * The in-out curves join two halves at 0.5.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {
namespace {

// Four parabolas that meet at 1. Because n is d squared, the first reaches 1 at t = 1/d; the later
// ones dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the second applies: 0.5 - 0.5455 = -0.0455,
// giving 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Pow5(float t) { return t * t * t * t * t; }

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so there is no jump; the quint pair below meets there
      // too, as 16 / 32.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InQuint:
      return Pow5(t);
    case Ease::OutQuint:
      return 1 - Pow5(1 - t);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * Pow5(t) : 1 - 16 * Pow5(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
  }
  // Reached only by a value outside the enumerators, which then runs linearly.
  return t;
}

}  // namespace engine
