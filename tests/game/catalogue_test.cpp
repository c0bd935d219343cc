// The catalogues as the shop and the round rely on them: their sizes, looks
// a player can tell apart, and an image on disk for every textured ball.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "game/track/colour_space.h"
#include "tests/game/round_fixture.h"

#if TURNROLL_DECODE_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#endif

namespace game::testing {
namespace {

constexpr size_t kPlainBalls = 24;

// Distance of two colours as the eye judges it (OKLab).
float Difference(Color a, Color b) {
  const colour::Oklab p = colour::ToOklab(a), q = colour::ToOklab(b);
  return std::hypot(p.L - q.L, p.a - q.a, p.b - q.b);
}

// The least difference between any two entries, and which two they are.
struct Closest {
  float difference = 100;
  size_t first = 0, second = 0;
};
Closest ClosestPair(const std::vector<Color>& colours) {
  Closest closest;
  for (size_t i = 0; i < colours.size(); ++i) {
    for (size_t j = i + 1; j < colours.size(); ++j) {
      const float d = Difference(colours[i], colours[j]);
      if (d < closest.difference) closest = {d, i, j};
    }
  }
  return closest;
}

class CatalogueTest : public RoundTest {};

TEST_F(CatalogueTest, HoldsWhatTheShopLaysOut) {
  // 24 plain balls, then one texture for every other ball, the follow and
  // like items last; a status array of 200 holds either catalogue.
  EXPECT_EQ(game().ballColors.size(), 50u);
  EXPECT_EQ(game().ballTextures.size(), game().ballColors.size() - kPlainBalls);
  EXPECT_EQ(game().floorColors.size(), 22u);
  EXPECT_EQ(game().floorOutlineColors.size(), game().floorColors.size());
  std::set<std::string> names;
  for (const engine::Texture* texture : game().ballTextures) {
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(names.insert(texture->name).second) << texture->name << " twice";
  }
  for (const auto* colours :
       {&game().ballColors, &game().floorColors, &game().floorOutlineColors}) {
    for (const Color& c : *colours) EXPECT_EQ(c.a, 1.0f);  // tiles and blocks are opaque
  }
}

TEST_F(CatalogueTest, NoTwoTilesLookAlike) {
  const std::vector<Color> plain(game().ballColors.begin(),
                                 game().ballColors.begin() + kPlainBalls);
  const Closest balls = ClosestPair(plain);
  EXPECT_GE(balls.difference, 0.08f) << "balls " << balls.first << " and " << balls.second;
  const Closest floors = ClosestPair(game().floorColors);
  EXPECT_GE(floors.difference, 0.06f) << "floors " << floors.first << " and " << floors.second;
  // A floor's edges stand out from its faces.
  for (size_t i = 0; i < game().floorColors.size(); ++i) {
    EXPECT_GE(colour::ContrastRatio(game().floorColors[i], game().floorOutlineColors[i]), 1.8f)
        << "floor " << i;
  }
  std::printf("catalogue: closest balls %.3f, closest floors %.3f\n", balls.difference,
              floors.difference);
}

// Width and height of a PNG from its header, or 0 x 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 |
           uint32_t{head[at + 3]};
  };
  return {be(16), be(20)};
}

// The web build downloads every image with the page.
constexpr uintmax_t kBallTextureBudget = 400 * 1024;

TEST_F(CatalogueTest, EveryTexturedBallHasItsImage) {
  const std::filesystem::path dir = TURNROLL_TEXTURE_DIR;
  uintmax_t bytes = 0;
  for (const engine::Texture* texture : game().ballTextures) {
    const std::filesystem::path file = dir / (texture->name + ".png");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const auto [width, height] = PngSize(file);
    // Wrapped round the sphere by longitude and latitude: twice as wide as high.
    EXPECT_GT(height, 0u) << file;
    EXPECT_EQ(width, 2 * height) << file;
    bytes += std::filesystem::file_size(file);
  }
  EXPECT_LE(bytes, kBallTextureBudget);
  std::printf("catalogue: ball textures %ju bytes\n", bytes);
}

#if TURNROLL_DECODE_PNG
// Mean difference per channel (0..255) of texels a + i * stepA and b + i * stepB.
double MeanDifference(const unsigned char* px, int a, int b, int count, int stepA, int stepB) {
  double total = 0;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      total += std::abs(px[(a + i * stepA) * 4 + c] - px[(b + i * stepB) * 4 + c]);
    }
  }
  return total / (3.0 * count);
}

// The ball spins, so its poles and the seam where its image closes face the
// camera. Across the seam the image must go on as between any two columns.
// A row at a pole is a tiny ring round it: it may cross a line drawn over
// the pole (four edges), but a pattern that follows the longitude crowds
// into a pinch there and changes colour all the way round.
TEST_F(CatalogueTest, TexturedBallsShowNoSeamAndNoPinch) {
  const std::filesystem::path dir = TURNROLL_TEXTURE_DIR;
  for (const engine::Texture* texture : game().ballTextures) {
    const std::string file = (dir / (texture->name + ".png")).string();
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << file << ": " << stbi_failure_reason();
    const double seam = MeanDifference(px, w - 1, 0, h, w, w);
    const double inside = MeanDifference(px, 0, 1, h, w, w);
    EXPECT_LE(seam, 2 * inside + 2) << texture->name << " at its seam";
    for (int row : {0, h - 1}) {
      // Total change of colour round the ring, back to where it started.
      const double round = MeanDifference(px, row * w, row * w + 1, w - 1, 1, 1) * (w - 1) +
                           MeanDifference(px, row * w + w - 1, row * w, 1, 1, 1);
      EXPECT_LE(round, 4 * 255) << texture->name << " at row " << row;
    }
    stbi_image_free(px);
  }
}
#endif

}  // namespace
}  // namespace game::testing
