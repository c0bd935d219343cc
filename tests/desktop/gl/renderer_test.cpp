// The GL renderer against a real context (Mesa under Xvfb): what it draws
// follows the render data, read back as pixels of a small hidden window.
#include "backends/gl/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "backends/desktop/window.h"
#include "backends/headless/headless_platform.h"
#include "engine/engine.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// Counts this binary's heap allocations (the driver's own mallocs aside).
// The replaced new takes from malloc, so free is the matching release; GCC
// cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t bytes) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr int kSize = 96;
const char* kLatin = "/usr/share/fonts/opentype/inter/Inter-Bold.otf";
const char* kChinese = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!window_.Open(kSize, kSize, "turnroll-gl-tests", false, error)) GTEST_SKIP() << error;
    window_.FramebufferSize(width_, height_);
    std::vector<backends::gl::FontFile> fonts;
    if (std::filesystem::exists(kLatin)) fonts.push_back({"latin", kLatin});
    if (std::filesystem::exists(kChinese)) fonts.push_back({"chinese", kChinese, 2});
    ASSERT_TRUE(renderer_.Init(
        "no-assets", fonts, [this](std::string_view l) { log_.emplace_back(l); }, error))
        << error;
    fontsLoaded_ = fonts.size();
    // A camera at the origin looking along +z, 90° tall: a sprite of size 2
    // at depth 1 fills the view.
    GameObject& cam = eng_.scene().CreateObject("Camera");
    camera_ = &cam.AddComponent<engine::Camera>();
    camera_->fieldOfView = 90;
    camera_->background = {0, 0, 0, 1};
    eng_.SetMainCamera(camera_);
    eng_.FinishLoading();
  }

  engine::SpriteRenderer& Sprite(Vector3 at, Vector3 size, Color color, int order = 0) {
    GameObject& o = eng_.scene().CreateObject("Sprite");
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<engine::SpriteRenderer>();
    s.size = size;
    s.color = color;
    s.sortingOrder = order;
    return s;
  }

  void Draw() { renderer_.Render(eng_.scene(), camera_, width_, height_); }
  // Pixel at (x, y) in [-1, 1] of the view, from the bottom-left.
  std::array<int, 3> Pixel(float x, float y) const {
    unsigned char px[4] = {};
    const int ix = static_cast<int>((x + 1) / 2 * static_cast<float>(width_ - 1));
    const int iy = static_cast<int>((y + 1) / 2 * static_cast<float>(height_ - 1));
    glReadPixels(ix, iy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
  }
  // Sum of all pixels' red, as a fingerprint of what the text looks like.
  long RedSum() const {
    std::vector<unsigned char> px(static_cast<size_t>(width_ * height_ * 4));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    long sum = 0;
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i];
    return sum;
  }

  backends::desktop::Window window_;
  backends::HeadlessPlatform platform_{kSize, kSize};
  engine::Engine eng_{platform_, 1};
  backends::gl::Renderer renderer_;
  engine::Camera* camera_ = nullptr;
  std::vector<std::string> log_;
  size_t fontsLoaded_ = 0;
  int width_ = 0, height_ = 0;
};

TEST_F(RendererTest, AHigherSortingOrderDrawsOverANearerSprite) {
  // The HUD is nearer the camera than an overlay, which must still cover it.
  Sprite({0, 0, 1}, {2, 2, 0}, {1, 0, 0, 1});       // HUD, red
  Sprite({0, 0, 2}, {4, 4, 0}, {0, 0, 1, 1}, 100);  // overlay, blue
  Draw();
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{0, 0, 255}));

  // With equal orders the nearer one is on top, as before.
  Sprite({0, 0, 0.5f}, {2, 2, 0}, {0, 1, 0, 1}, 100);
  Draw();
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(RendererTest, AFaceCameraSpriteStaysUprightOnATurnedParent) {
  // A wide, flat bar on a parent turned 90° about the view axis, as a "+1"
  // on a block after two turns of the track.
  GameObject& block = eng_.scene().CreateObject("Block");
  block.transform().SetPosition({0, 0, 1});
  block.transform().SetEulerAngles({0, 0, 90});
  engine::SpriteRenderer& bar = Sprite({}, {1.6f, 0.2f, 0}, {1, 1, 1, 1});
  bar.transform().SetParent(&block.transform(), false);

  // Lit is the bar's white; dark is the backdrop behind it.
  auto lit = [&](float x, float y) { return Pixel(x, y)[0] > 200; };
  Draw();
  EXPECT_TRUE(lit(0, 0.6f)) << "without the flag it turns with the block";
  EXPECT_FALSE(lit(0.6f, 0));

  bar.faceCamera = true;
  Draw();
  EXPECT_TRUE(lit(0.6f, 0)) << "with it, it lies across the view";
  EXPECT_FALSE(lit(0, 0.6f));
}

TEST_F(RendererTest, SpritesAreImagesWhateverTheirName) {
  // No asset name turns a sprite into text.
  engine::SpriteRenderer& plus = Sprite({0, 0, 1}, {1, 1, 0}, {1, 1, 1, 1});
  plus.sprite = "plus_one";
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 0);
  EXPECT_EQ(renderer_.counts().transparent, 1);
  EXPECT_EQ(Pixel(0, 0)[0], 255) << "a missing image is drawn in the sprite's colour";
}

TEST_F(RendererTest, ATextDrawsWithItsOwnFontAndFallsBackForMissingGlyphs) {
  if (fontsLoaded_ < 2) GTEST_SKIP() << "needs fonts-inter and fonts-noto-cjk";
  const engine::Font latin{"latin"}, chinese{"chinese"}, unknown{"gothic"};
  GameObject& o = eng_.scene().CreateObject("Label");
  o.transform().SetPosition({0, 0, 1});
  auto& text = o.AddComponent<engine::TextMesh>();
  text.text = "W8";
  text.color = {1, 1, 1, 1};
  text.characterSize = 0.8f;

  struct Case {
    const engine::Font* font;
    long red = 0;
  };
  std::vector<Case> cases = {{nullptr}, {&latin}, {&chinese}, {&unknown}};
  for (Case& c : cases) {
    text.font = c.font;
    Draw();
    EXPECT_EQ(renderer_.counts().glyphs, 2);
    c.red = RedSum();
  }
  EXPECT_EQ(cases[0].red, cases[1].red) << "no font is the first one";
  EXPECT_NE(cases[1].red, cases[2].red) << "the Chinese font draws its own Latin glyphs";
  EXPECT_EQ(cases[3].red, cases[0].red) << "an unknown font is the first one";
  EXPECT_EQ(
      std::count_if(log_.begin(), log_.end(),
                    [](const std::string& l) { return l.find("gothic") != std::string::npos; }),
      1)
      << "said once";

  // A glyph the Latin font lacks comes from the other one.
  text.font = &latin;
  text.text = "中";
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 1);
}

// Far beyond the fog a block takes the backdrop's colour behind it, high in
// the view as low, instead of showing as a darker shape against it.
TEST_F(RendererTest, ABlockBeyondTheFogVanishesIntoTheBackdropBehindIt) {
  camera_->background = {0.09f, 0.10f, 0.19f, 1};
  auto material = std::make_shared<engine::Material>();
  material->color = {1, 0.2f, 0.2f, 1};
  for (float y : {-100.0f, 0.0f, 100.0f}) {
    GameObject& block = eng_.scene().CreateObject("Block");
    block.transform().SetPosition({0, y, 150});
    block.transform().SetLocalScale({40, 40, 40});
    block.AddComponent<engine::MeshRenderer>(engine::MeshKind::Box, material);
  }
  Draw();
  ASSERT_EQ(renderer_.counts().meshes, 3);
  for (float y : {-0.66f, 0.0f, 0.66f}) {
    const auto block = Pixel(0, y), beside = Pixel(0.6f, y);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(block[c], beside[c], 2) << "channel " << c << " at height " << y;
    }
  }
}

// A rounded panel is a shape, not a stretched image: outside its corner the
// background shows, its border is a band of its own colour that fades with
// the fill, and its edge is a pixel wide at any size.
TEST_F(RendererTest, ARoundedPanelHasCleanCornersAndABorderThatFadesWithIt) {
  auto& panel = Sprite({0, 0, 1}, {1.6f, 1.6f, 0}, {1, 0, 0, 1});
  panel.cornerRadius = 0.4f;
  panel.borderWidth = 0.1f;
  panel.borderColor = {0, 1, 0, 1};
  Draw();
  // The backdrop beside the panel, at the same heights.
  const auto backdrop = Pixel(0.95f, 0), backdropHigh = Pixel(0.95f, 0.78f);
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Pixel(0.78f, 0.78f), backdropHigh);                 // cut off by the corner
  EXPECT_EQ(Pixel(0.76f, 0), (std::array<int, 3>{0, 255, 0}));  // the border
  EXPECT_EQ(Pixel(0, -0.76f), (std::array<int, 3>{0, 255, 0}));
  // Across the right edge, at most two pixels blend border and backdrop.
  std::vector<unsigned char> row(static_cast<size_t>(width_ * 4));
  glReadPixels(0, height_ / 2, width_, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  int blended = 0;
  for (int x = width_ / 2; x < width_; ++x) {
    const int g = row[static_cast<size_t>(x * 4 + 1)];
    blended += g > 8 && g < 247 && std::abs(g - backdrop[1]) > 4;
  }
  EXPECT_LE(blended, 2);

  panel.color.a = 0.5f;
  Draw();
  EXPECT_NEAR(Pixel(0.76f, 0)[1], (255 + backdrop[1]) / 2, 3);  // the border fades too
  EXPECT_NEAR(Pixel(0, 0)[0], (255 + backdrop[0]) / 2, 3);
}

TEST_F(RendererTest, InactiveAndDisabledDrawablesAreSkipped) {
  engine::SpriteRenderer& a = Sprite({0, 0, 1}, {1, 1, 0}, {1, 1, 1, 1});
  engine::SpriteRenderer& b = Sprite({0, 0, 1}, {1, 1, 0}, {1, 1, 1, 1});
  Draw();
  EXPECT_EQ(renderer_.counts().transparent, 2);
  a.gameObject().SetActive(false);
  b.SetEnabled(false);
  Draw();
  EXPECT_EQ(renderer_.counts().transparent, 0);
  eng_.scene().Destroy(b.gameObject());
  eng_.Frame(0, {});
  Draw();
  EXPECT_EQ(renderer_.counts().transparent, 0);
}

TEST_F(RendererTest, AFrameAllocatesNothingOnceItsGlyphsAndImagesAreIn) {
  for (int i = 0; i < 20; ++i)
    Sprite({0.1f * static_cast<float>(i), 0, 1 + 0.1f * static_cast<float>(i)}, {1, 1, 0},
           {1, 1, 1, 0.5f}, i % 3);
  GameObject& o = eng_.scene().CreateObject("Label");
  o.transform().SetPosition({0, 0, 1});
  auto& text = o.AddComponent<engine::TextMesh>();
  text.text = "12";
  Draw();  // the glyphs go into the atlas
  const long long before = gAllocations.load();
  for (int i = 0; i < 10; ++i) Draw();
  EXPECT_EQ(gAllocations.load() - before, 0);
}

}  // namespace
