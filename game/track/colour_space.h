// Colour arithmetic for the track's looks: blends through OKLab's polar form
// (lightness, chroma, hue), so the middle of a theme change is as vivid as
// its ends instead of passing through grey, and the contrast of two colours
// as screen guidelines measure it (relative luminance, 1:1 to 21:1).
#pragma once

#include "engine/core/math.h"

namespace game::colour {

using engine::Color;

struct Oklab {
  float L = 0, a = 0, b = 0;
};

Oklab ToOklab(Color c);
// Back to sRGB; a colour outside the screen's gamut keeps its lightness and
// hue and gives up chroma until it fits.
Color FromOklab(Oklab lab, float alpha);
float Chroma(Color c);

// From `from` (t = 0) to `to` (t = 1, exactly): lightness and chroma
// straight, hue the shorter way round; a grey end takes the other's hue.
Color MixPerceptual(Color from, Color to, float t);

float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);

}  // namespace game::colour
