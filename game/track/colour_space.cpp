/*
 * Converts colours between gamma-encoded sRGB and OKLab, and builds blending and contrast on top.
 * A blend goes to OKLab, interpolates lightness, chroma and hue, and returns through FromOklab,
 * which fits the result to the screen. Luminance needs only the linear step. The functions keep no
 * state.
 */
#include "game/track/colour_space.h"

#include <algorithm>
#include <cmath>

namespace game::colour {

namespace {

// The sRGB curve has a straight piece near black; ToGamma switches at the matching linear value,
// 0.04045 / 12.92 = 0.0031308, so the two undo each other.
float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

struct Linear {
  float r, g, b;
};

Linear LinearFromOklab(Oklab lab) {
  const float l_ = lab.L + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
  const float m_ = lab.L - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
  const float s_ = lab.L - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
  const float l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  return {4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
          -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
          -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s};
}

// The slack absorbs rounding, so that a colour on the gamut's edge, such as white, is not
// desaturated after a round trip.
bool InGamut(const Linear& c) {
  constexpr float kSlack = 1e-4f;
  return c.r >= -kSlack && c.r <= 1 + kSlack && c.g >= -kSlack && c.g <= 1 + kSlack &&
         c.b >= -kSlack && c.b <= 1 + kSlack;
}

}  // namespace

Oklab ToOklab(Color c) {
  const float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Color FromOklab(Oklab lab, float alpha) {
  Linear c = LinearFromOklab(lab);
  if (!InGamut(c)) {
    // Halve the way to grey until it fits; a dozen steps are finer than 8 bits.
    float keep = 0, drop = 1;
    for (int i = 0; i < 12; ++i) {
      const float mid = (keep + drop) / 2;
      if (InGamut(LinearFromOklab({lab.L, lab.a * (1 - mid), lab.b * (1 - mid)}))) {
        drop = mid;
      } else {
        keep = mid;
      }
    }
    c = LinearFromOklab({lab.L, lab.a * (1 - drop), lab.b * (1 - drop)});
  }
  auto out = [](float v) { return std::clamp(ToGamma(std::clamp(v, 0.0f, 1.0f)), 0.0f, 1.0f); };
  return {out(c.r), out(c.g), out(c.b), alpha};
}

float Chroma(Color c) {
  const Oklab lab = ToOklab(c);
  return std::hypot(lab.a, lab.b);
}

Color MixPerceptual(Color from, Color to, float t) {
  if (t <= 0) return from;
  if (t >= 1) return to;
  const Oklab a = ToOklab(from), b = ToOklab(to);
  const float ca = std::hypot(a.a, a.b), cb = std::hypot(b.a, b.b);
  constexpr float kGrey = 1e-3f;
  float ha = std::atan2(a.b, a.a), hb = std::atan2(b.b, b.a);
  // A grey's angle is only rounding noise and would send the blend through unrelated hues. If both
  // ends are grey, the angles become equal and nothing turns.
  if (ca < kGrey) ha = hb;
  if (cb < kGrey) hb = ha;
  float turn = hb - ha;
  // From 170 to -170 degrees the difference is -340; adding a full turn makes it 20, so the blend
  // passes through 180 rather than round the wheel.
  if (turn > engine::kPi) turn -= 2 * engine::kPi;
  if (turn < -engine::kPi) turn += 2 * engine::kPi;
  const float L = a.L + (b.L - a.L) * t;
  const float chroma = ca + (cb - ca) * t;
  const float hue = ha + turn * t;
  return FromOklab({L, chroma * std::cos(hue), chroma * std::sin(hue)},
                   from.a + (to.a - from.a) * t);
}

float RelativeLuminance(Color c) {
  return 0.2126f * ToLinear(c.r) + 0.7152f * ToLinear(c.g) + 0.0722f * ToLinear(c.b);
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, and the
// offset keeps the divisor above zero.
float ContrastRatio(Color a, Color b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace game::colour
