// Looks at a screenshot the way a player would: is the track there in its
// colour, is the ball there in its colour and in the lower part of the
// screen, and is the frame not blank. Prints what it measured; exits 1 with
// the reason when a check fails, 2 when the file cannot be read.
//
//   turnroll-screenshot-check FILE [--ball] [--track]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct Rgb {
  float r, g, b;
};

// Hue in degrees and saturation of a colour, to recognise a material's colour
// under any shading or fog.
void HueSat(Rgb c, float& hue, float& sat, float& value) {
  const float mx = std::fmax(c.r, std::fmax(c.g, c.b));
  const float mn = std::fmin(c.r, std::fmin(c.g, c.b));
  value = mx;
  sat = mx > 0 ? (mx - mn) / mx : 0;
  if (mx == mn) {
    hue = 0;
    return;
  }
  if (mx == c.r) hue = 60 * std::fmod((c.g - c.b) / (mx - mn), 6.0f);
  else if (mx == c.g) hue = 60 * ((c.b - c.r) / (mx - mn) + 2);
  else hue = 60 * ((c.r - c.g) / (mx - mn) + 4);
  if (hue < 0) hue += 360;
}

bool HueNear(float hue, float target, float tolerance) {
  float d = std::fabs(hue - target);
  if (d > 180) d = 360 - d;
  return d <= tolerance;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [--ball] [--track]\n", argv[0]);
    return 2;
  }
  bool wantBall = false, wantTrack = false;
  float trackHue = 190, ballHue = 8;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--ball")) wantBall = true;
    if (!std::strcmp(argv[i], "--track")) wantTrack = true;
    if (!std::strcmp(argv[i], "--track-hue") && i + 1 < argc) trackHue = std::stof(argv[++i]);
    if (!std::strcmp(argv[i], "--ball-hue") && i + 1 < argc) ballHue = std::stof(argv[++i]);
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
  if (!px) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  long track = 0, ball = 0, bright = 0;
  double ballX = 0, ballY = 0;
  std::set<int> colours;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      const Rgb c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
      colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
      float hue = 0, sat = 0, value = 0;
      HueSat(c, hue, sat, value);
      if (value > 0.5f) ++bright;
      if (sat > 0.35f && value > 0.25f && HueNear(hue, trackHue, 25)) ++track;
      if (sat > 0.45f && value > 0.45f && HueNear(hue, ballHue, 18)) {
        ++ball;
        ballX += x;
        ballY += y;
      }
    }
  }
  stbi_image_free(px);
  const double area = static_cast<double>(w) * h;
  const double trackShare = track / area, ballShare = ball / area;
  if (ball > 0) {
    ballX /= static_cast<double>(ball) * w;
    ballY /= static_cast<double>(ball) * h;  // 0 top .. 1 bottom
  }
  std::printf("%s: %dx%d, %zu colours, track %.1f%%, ball %.2f%% at (%.2f, %.2f)\n", argv[1], w, h,
              colours.size(), trackShare * 100, ballShare * 100, ballX, ballY);
  if (colours.size() < 24) {
    std::fprintf(stderr, "the frame is blank: only %zu colours\n", colours.size());
    return 1;
  }
  if (bright < area * 0.02) {
    std::fprintf(stderr, "the frame is nearly black\n");
    return 1;
  }
  if (wantTrack && trackShare < 0.08) {
    std::fprintf(stderr, "the track's colour covers only %.1f%% of the frame\n", trackShare * 100);
    return 1;
  }
  if (wantBall) {
    if (ballShare < 0.002) {
      std::fprintf(stderr, "no ball to be seen (%.3f%% of the frame in its colour)\n", ballShare * 100);
      return 1;
    }
    if (ballY < 0.55 || ballX < 0.35 || ballX > 0.65) {
      std::fprintf(stderr, "the ball is at (%.2f, %.2f), not in the lower middle\n", ballX, ballY);
      return 1;
    }
  }
  return 0;
}
