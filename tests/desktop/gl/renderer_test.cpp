// The GL renderer against a real context (Mesa under Xvfb): what it draws
// follows the render data, read back as pixels of a small hidden window.
#include "backends/gl/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "backends/desktop/window.h"
#include "backends/gl/frame_capture.h"
#include "backends/headless/headless_platform.h"
#include "engine/engine.h"
#include "engine/ui/icons.h"
#include "tests/support/counting_new.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr int kSize = 96;
const char* kLatin = "/usr/share/fonts/opentype/inter/Inter-Bold.otf";
const char* kChinese = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

class RendererTest : public ::testing::Test {
 protected:
  // Debian's fonts, rasterised as their glyphs are needed.
  virtual std::vector<backends::gl::FontFile> Fonts() const {
    std::vector<backends::gl::FontFile> fonts;
    if (std::filesystem::exists(kLatin)) fonts.push_back({"latin", kLatin});
    if (std::filesystem::exists(kChinese)) fonts.push_back({"chinese", kChinese, 2});
    return fonts;
  }

  void SetUp() override {
    std::string error;
    if (!window_.Open(kSize, kSize, "turnroll-gl-tests", false, error)) GTEST_SKIP() << error;
    window_.FramebufferSize(width_, height_);
    const std::vector<backends::gl::FontFile> fonts = Fonts();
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

  // The box around the text's ink (lit red), in pixels from the bottom-left;
  // empty (w = 0) when nothing is lit.
  struct Ink {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
    float cx() const { return static_cast<float>(x0 + x1) / 2; }
    float cy() const { return static_cast<float>(y0 + y1) / 2; }
  };
  Ink InkBox() const {
    std::vector<unsigned char> px(static_cast<size_t>(width_ * height_ * 4));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    Ink ink{width_, height_, -1, -1};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (px[static_cast<size_t>(y * width_ + x) * 4] < 128) continue;
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y);
      }
    }
    if (ink.x1 < 0) return {};
    return ink;
  }
  engine::TextMesh& Label(const std::string& text, float size, const engine::Font* font = nullptr) {
    GameObject& o = eng_.scene().CreateObject("Label");
    o.transform().SetPosition({0, 0, 1});
    auto& t = o.AddComponent<engine::TextMesh>();
    t.text = text;
    t.color = {1, 1, 1, 1};
    t.outlineColor[3] = 0;
    t.characterSize = size;
    t.font = font;
    return t;
  }
  // Pixels a local unit of a label at depth 1.
  float PerUnit() const { return static_cast<float>(width_) / 2; }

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

// A shared picture is the frame as the player saw it: its top row first
// (GL reads bottom up) and opaque where the frame kept some transparency.
TEST_F(RendererTest, ACapturedFrameIsUprightAndOpaque) {
  Sprite({0, 0.5f, 1}, {2, 1, 0}, {1, 0, 0, 1});      // top: red
  Sprite({0, -0.5f, 1}, {2, 1, 0}, {0, 0, 1, 0.5f});  // bottom: half-clear blue
  Draw();
  const engine::Screenshot shot = backends::gl::CaptureFrame(width_, height_);
  ASSERT_EQ(shot.width, width_);
  ASSERT_EQ(shot.height, height_);
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(shot.png.data(), static_cast<int>(shot.png.size()), &w, &h,
                                        &channels, 4);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(w, width_);
  ASSERT_EQ(h, height_);
  const stbi_uc* top = rgba + (static_cast<size_t>(h / 8) * w + w / 2) * 4;
  const stbi_uc* bottom = rgba + (static_cast<size_t>(h * 7 / 8) * w + w / 2) * 4;
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 60);
  EXPECT_GT(bottom[2], top[2] + 60);
  EXPECT_LT(bottom[0], 60);
  bool opaque = true;
  for (int i = 3; i < w * h * 4; i += 4) opaque = opaque && rgba[i] == 255;
  EXPECT_TRUE(opaque);
  stbi_image_free(rgba);
  EXPECT_TRUE(backends::gl::CaptureFrame(0, height_).png.empty());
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

TEST_F(RendererTest, AnImageFetchedLaterIsPlainUntilItArrives) {
  // One red pixel.
  constexpr unsigned char kRedPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92,
      0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const std::string assets = testing::TempDir() + "/fetched-assets";
  std::filesystem::remove_all(assets);
  std::filesystem::create_directories(assets + "/textures");
  backends::gl::Renderer renderer;
  std::vector<std::string> lines, asked;
  std::string error;
  ASSERT_TRUE(renderer.Init(
      assets, Fonts(), [&](std::string_view l) { lines.emplace_back(l); }, error));
  renderer.SetTextureFetch([&](const std::string& name, const std::string& path) {
    asked.push_back(path);
    return name == "late";
  });
  engine::SpriteRenderer& sprite = Sprite({0, 0, 1}, {2, 2, 0}, {1, 1, 1, 1});
  sprite.sprite = "late";
  for (int i = 0; i < 3; ++i) {
    renderer.Render(eng_.scene(), camera_, width_, height_);
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{255, 255, 255})) << "plain until it arrives";
  }
  ASSERT_EQ(asked, std::vector<std::string>{assets + "/textures/late.png"}) << "asked once";
  EXPECT_EQ(lines, std::vector<std::string>{});

  std::ofstream(asked[0], std::ios::binary)
      .write(reinterpret_cast<const char*>(kRedPng), sizeof kRedPng);
  renderer.TextureArrived("late");
  renderer.Render(eng_.scene(), camera_, width_, height_);
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{255, 0, 0}));

  // One no fetch brings is missing, as without a fetcher: said once.
  sprite.sprite = "never";
  renderer.Render(eng_.scene(), camera_, width_, height_);
  renderer.Render(eng_.scene(), camera_, width_, height_);
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{255, 255, 255}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no image"), std::string::npos) << lines[0];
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

// Each program is linked when a frame first needs it: start-up pays only
// for what its first frame shows.
TEST_F(RendererTest, AProgramIsLinkedWhenAFrameFirstDrawsWithIt) {
  const int atStart = renderer_.programsLinked();
  EXPECT_EQ(atStart, 1) << "the plain lit blocks'";
  Sprite({0, 0, 1}, {1, 1, 1}, {1, 1, 1, 1});
  Draw();
  EXPECT_EQ(renderer_.programsLinked(), atStart + 2) << "and the backdrop's and the sprites'";
  const int withSprites = renderer_.programsLinked();
  auto material = std::make_shared<engine::Material>();
  material->color = {1, 0.2f, 0.2f, 1};
  GameObject& ball = eng_.scene().CreateObject("Ball");
  ball.transform().SetPosition({0, 0, 3});
  ball.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, material);
  Draw();
  EXPECT_EQ(renderer_.programsLinked(), withSprites + 1) << "and the ball's, with its highlight";
  Draw();
  EXPECT_EQ(renderer_.programsLinked(), withSprites + 1);
}

// Programs started before the first frame (the web's) are asked how they
// linked before that frame's first draw: the frame comes out as it does
// without, and a renderer shut down while they link leaks none of them.
TEST_F(RendererTest, ProgramsStartedEarlyDrawAsProgramsLinkedAtFirstUse) {
  Sprite({0.5f, 0, 1}, {1, 1, 1}, {1, 0.5f, 0.25f, 1});
  auto material = std::make_shared<engine::Material>();
  material->color = {0.2f, 0.4f, 1, 1};
  GameObject& ball = eng_.scene().CreateObject("Ball");
  ball.transform().SetPosition({-0.5f, 0, 3});
  ball.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, material);
  Draw();
  const auto sprite = Pixel(0.5f, 0), onBall = Pixel(-0.17f, 0), corner = Pixel(0.9f, 0.9f);
  ASSERT_NE(onBall, corner) << "the ball is in view";
  const int linked = renderer_.programsLinked();
  renderer_.Shutdown();
  std::string error;
  ASSERT_TRUE(renderer_.Init(
      "no-assets", {}, [](std::string_view) {}, error));
  renderer_.PrepareFirstFrame();
  EXPECT_EQ(renderer_.programsLinked(), 1) << "started, not yet asked";
  Draw();
  EXPECT_EQ(Pixel(0.5f, 0), sprite);
  EXPECT_EQ(Pixel(-0.17f, 0), onBall);
  EXPECT_EQ(Pixel(0.9f, 0.9f), corner);
  EXPECT_EQ(renderer_.programsLinked(), linked + 1)
      << "and the unlit one, started early, that this frame does not draw with";
  renderer_.PrepareFirstFrame();  // started or linked already: nothing again
  renderer_.Shutdown();
  ASSERT_TRUE(renderer_.Init(
      "no-assets", {}, [](std::string_view) {}, error));
}

// A browser's frames never wait for a link: a program first asked for
// mid-frame is started, and what draws with it shows from the first frame
// after the driver has linked it, exactly as it would have at once.
TEST_F(RendererTest, FramesThatDoNotWaitForLinksDrawANewProgramOnceItIsLinked) {
  Draw();
  const auto bare = Pixel(0.5f, 0);
  Sprite({0.5f, 0, 1}, {1, 1, 1}, {1, 0.5f, 0.25f, 1});
  Draw();
  const auto sprite = Pixel(0.5f, 0);
  ASSERT_NE(sprite, bare) << "the sprite is in view";
  renderer_.Shutdown();
  std::string error;
  ASSERT_TRUE(renderer_.Init(
      "no-assets", {}, [](std::string_view) {}, error));
  renderer_.SetWaitForLinks(false);
  renderer_.PrepareFirstFrame();  // the backdrop's among them: the browser's first frame waits
  for (int polls = 0; !renderer_.ProgramsReady() && polls < 1000; ++polls) glFinish();
  int frames = 0;
  for (; frames < 200; ++frames) {
    Draw();
    const auto now = Pixel(0.5f, 0);
    if (now == sprite) break;
    ASSERT_EQ(now, bare) << "frame " << frames << ": the sprite shows whole or not at all";
  }
  EXPECT_LT(frames, 200) << "the sprite never showed";
  Draw();
  EXPECT_EQ(Pixel(0.5f, 0), sprite);
  EXPECT_TRUE(renderer_.ProgramsReady());
}

// Nothing is drawn of what a frame cannot show (a fade's start, a counter
// still sliding in), so its program waits for a frame that shows it; what
// reaches into the view from beyond its edges is drawn.
TEST_F(RendererTest, WhatAFrameCannotShowBuildsNoProgramYet) {
  Draw();
  const int atStart = renderer_.programsLinked();
  const auto backdrop = Pixel(0, 0);
  struct Case {
    const char* what;
    Vector3 at;
    float alpha;
  };
  const Case hidden[] = {
      {"without alpha", {0, 0, 1}, 0},           {"beyond the right edge", {3, 0, 1}, 1},
      {"below the view", {0, -3, 1}, 1},         {"behind the camera", {0, 0, -1}, 1},
      {"beyond the far plane", {0, 0, 5000}, 1},
  };
  engine::TextMesh& label = Label("OK", 0.5f);
  engine::SpriteRenderer& panel = Sprite({}, {0.5f, 0.5f, 0}, {}, 1);
  panel.cornerRadius = 0.1f;
  for (const Case& c : hidden) {
    label.transform().SetPosition(c.at);
    label.color = {1, 1, 1, c.alpha};
    panel.transform().SetPosition(c.at);
    panel.color = {1, 0, 0, c.alpha};
    Draw();
    EXPECT_EQ(renderer_.programsLinked(), atStart) << c.what;
    EXPECT_EQ(Pixel(0, 0), backdrop) << c.what;
  }
  label.transform().SetPosition({0, 0, 1});
  label.color = {1, 1, 1, 1};
  Draw();
  EXPECT_EQ(renderer_.programsLinked(), atStart + 1) << "the text's, once it shows";
  EXPECT_GT(InkBox().w(), 0);
  // Every corner beyond another edge: it covers the view.
  label.gameObject().SetActive(false);
  panel.transform().SetPosition({0, 0, 1});
  panel.size = {6, 6, 0};
  Draw();
  EXPECT_EQ(renderer_.programsLinked(), atStart + 2);
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{255, 0, 0}));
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

TEST_F(RendererTest, TheCurvesOfAnOpenTypeOutlineAreFilled) {
  // Inter's outlines are cubic curves, which stb_truetype's own distance
  // fields leave out: an "O" came out as nothing.
  if (fontsLoaded_ < 1) GTEST_SKIP() << "needs fonts-inter";
  Label("O", 1.6f);
  Draw();
  const Ink ink = InkBox();
  ASSERT_GT(ink.w(), 20);
  EXPECT_GT(ink.h(), ink.w());
  EXPECT_LT(Pixel(0, (ink.cy() / (height_ - 1)) * 2 - 1)[0], 128) << "its counter is open";
}

TEST_F(RendererTest, ATextShrinksOrWrapsToFitItsBox) {
  if (fontsLoaded_ < 2) GTEST_SKIP() << "needs fonts-inter and fonts-noto-cjk";
  const engine::Font chinese{"chinese"};
  struct Case {
    const char* name;
    std::string text;
    const engine::Font* font;
    float maxWidth, maxHeight;
    bool wrap;
    int glyphs;
    int lines;  // 0: one line, shrunk
  };
  const std::vector<Case> cases = {
      {"too wide: shrinks", "SHARE YOUR SCORE", nullptr, 1.2f, 0, false, 14, 1},
      {"wraps at spaces", "SHARE YOUR SCORE", nullptr, 1.2f, 0, true, 14, 3},
      {"wraps between CJK", "再玩一次返回主菜单", &chinese, 1.2f, 0, true, 9, 3},
      {"too tall: shrinks", "A\nB\nC", nullptr, 0, 0.9f, false, 3, 3},
      {"wrapped and too tall", "SHARE YOUR SCORE", nullptr, 1.2f, 0.5f, true, 14, 2},
  };
  const float size = 0.4f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TextMesh& text = Label(c.text, size, c.font);
    Draw();
    const Ink free = InkBox();
    text.maxWidth = c.maxWidth;
    text.maxHeight = c.maxHeight;
    text.wrap = c.wrap;
    Draw();
    const Ink fitted = InkBox();
    EXPECT_EQ(renderer_.counts().glyphs, c.glyphs) << "no character is lost";
    if (c.maxWidth > 0) {
      EXPECT_LE(fitted.w(), c.maxWidth * PerUnit() + 2);
    }
    if (c.maxHeight > 0) {
      EXPECT_LE(fitted.h(), c.maxHeight * PerUnit() + 2);
    }
    EXPECT_NEAR(fitted.cx(), (width_ - 1) / 2.0f, 2) << "centred";
    EXPECT_NEAR(fitted.cy(), (height_ - 1) / 2.0f, 2);
    // Lines show as height: a wrapped text is taller than its one line.
    const float lineHeights = static_cast<float>(fitted.h()) / (size * PerUnit());
    if (c.wrap && c.maxHeight == 0) {
      EXPECT_NEAR(lineHeights, c.lines - 0.3f, 0.45f);
    } else {
      EXPECT_LT(fitted.w(), free.w());
    }
    eng_.scene().Destroy(text.gameObject());
    eng_.Frame(0, {});
  }
}

TEST_F(RendererTest, AClippedDrawingIsCutToItsFrameAndTheNextIsNot) {
  // A list's frame over the left half of the view, a tile filling the view.
  engine::SpriteRenderer& tile = Sprite({0, 0, 1}, {2, 2, 0}, {1, 0, 0, 1});
  tile.clip.active = true;
  tile.clip.corners[0] = {-1, -1, 1};
  tile.clip.corners[1] = {0, -1, 1};
  tile.clip.corners[2] = {0, 1, 1};
  tile.clip.corners[3] = {-1, 1, 1};
  Sprite({0.5f, 0.5f, 1}, {0.5f, 0.5f, 0}, {0, 1, 0, 1}, 1);  // outside any list
  Draw();
  EXPECT_EQ(Pixel(-0.5f, 0), (std::array<int, 3>{255, 0, 0}));
  EXPECT_LT(Pixel(0.5f, -0.5f)[0], 40);  // the backdrop
  EXPECT_EQ(Pixel(0.5f, 0.5f), (std::array<int, 3>{0, 255, 0}));
  // The cut ends with the frame: the next one clears the whole view.
  tile.clip.active = false;
  Draw();
  EXPECT_EQ(Pixel(0.5f, -0.5f), (std::array<int, 3>{255, 0, 0}));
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
  // A wrapped and fitted text is laid out again every frame.
  engine::TextMesh& caption = Label("SHARE YOUR SCORE", 0.3f);
  caption.maxWidth = 1;
  caption.maxHeight = 0.5f;
  caption.wrap = true;
  Draw();  // the glyphs go into the atlas
  const long long before = testsupport::AllocationCount();
  for (int i = 0; i < 10; ++i) Draw();
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}

// A damaged font never reaches the parser: it is named in one line and the
// next file takes its place.
TEST_F(RendererTest, ADamagedFontFileFallsBackOnTheNextOne) {
  if (!std::filesystem::exists(kLatin)) GTEST_SKIP() << "Debian's fonts are not installed";
  std::ifstream in(kLatin, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::filesystem::path dir = testing::TempDir() + "/damaged-fonts";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder.otf");
  for (size_t size : {0, 4000, 5000, 100000})
    std::ofstream(dir / (std::to_string(size) + ".otf"), std::ios::binary)
        .write(whole.data(), static_cast<std::streamsize>(size));
  const engine::Font bad{"bad"};
  Label("OK", 0.5f, &bad);
  for (const char* name : {"0.otf", "4000.otf", "5000.otf", "100000.otf", "folder.otf"}) {
    SCOPED_TRACE(name);
    log_.clear();
    const std::string path = (dir / name).string();
    renderer_.AddFonts({{"bad", path, 0, "", kLatin}});
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(path), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(std::string("using ") + kLatin), std::string::npos) << log_[0];
    Draw();
    EXPECT_EQ(renderer_.counts().glyphs, 2);
  }
  std::filesystem::remove_all(dir);
}

// Bytes changed anywhere in the headers, maps or outlines: the font is
// refused or drawn, never read past its end (what the sanitizer build
// checks) and never stuck (a composite glyph made of itself).
TEST_F(RendererTest, AFontWithChangedBytesIsRefusedOrDrawn) {
  const char* icons =
      "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
  const std::filesystem::path dir = testing::TempDir() + "/changed-fonts";
  std::filesystem::create_directories(dir);
  std::minstd_rand random(7);
  for (const char* font : {kLatin, icons}) {
    if (!std::filesystem::exists(font)) continue;
    std::ifstream in(font, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 40; ++i) {
      std::string changed = whole;
      for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) {
        const size_t near = std::min<size_t>(changed.size(), 4096);
        changed[random() % (random() % 4 == 0 ? changed.size() : near)] =
            static_cast<char>(random());
      }
      const std::string path = (dir / (std::to_string(i) + ".ttf")).string();
      std::ofstream(path, std::ios::binary) << changed;
      const std::string name = "changed" + std::to_string(i) + font;
      renderer_.AddFonts({{name, path}});
      const engine::Font changedFont{name};
      Label("Ag\u0416\ue5cd\ue87c", 0.3f, &changedFont);
      Draw();
    }
  }
  std::filesystem::remove_all(dir);
}

// The game's own fonts, baked at build time.
class BakedTextTest : public RendererTest {
 protected:
  std::vector<backends::gl::FontFile> Fonts() const override {
    const std::string dir = TURNROLL_BAKED_FONTS;
    return {{"ui", dir + "/turnroll-ui.atlas"},
            {"display", dir + "/turnroll-display.atlas"},
            {"icons", dir + "/turnroll-icons.atlas"},
            {"chinese", dir + "/turnroll-cjk-zh.atlas", 0, "Chinese"},
            {"japanese", dir + "/turnroll-cjk-ja.atlas", 0, "Japanese"},
            {"ui", dir + "/turnroll-cyrillic-ui.atlas", 0, "Russian"},
            {"display", dir + "/turnroll-cyrillic-display.atlas", 0, "Russian"}};
  }
  void Speak(const char* language) {
    ASSERT_TRUE(eng_.localization().Load("Term,English,Chinese,Japanese,Russian\nX,x,x,x,x\n"));
    ASSERT_TRUE(eng_.localization().SetLanguage(language));
  }
  void SetUp() override {
    if (!std::filesystem::exists(std::string(TURNROLL_BAKED_FONTS) + "/turnroll-cjk-ja.atlas"))
      GTEST_SKIP() << "the fonts were not baked (fonts-inter, fonts-noto-cjk)";
    RendererTest::SetUp();
    ASSERT_EQ(log_.size(), 0u) << log_.front();
  }
};

TEST_F(BakedTextTest, JapaneseFindsItsGlyphsWhateverFontALabelHas) {
  // Whatever font a label has (the Chinese switch's included), the glyphs
  // its font lacks come from the face of the language being spoken.
  const engine::Font ui{"ui"}, chinese{"chinese"}, japanese{"japanese"};
  engine::TextMesh& text = Label("新", 1.2f, &japanese);
  Draw();
  const long japaneseShape = RedSum();
  text.font = &chinese;
  Draw();
  const long chineseShape = RedSum();
  ASSERT_NE(japaneseShape, chineseShape) << "the two faces draw this character apart";

  Speak("Japanese");
  for (const engine::Font* font : {static_cast<const engine::Font*>(nullptr), &ui}) {
    text.font = font;
    Draw();
    EXPECT_EQ(RedSum(), japaneseShape);
  }
  Speak("Chinese");
  Draw();
  EXPECT_EQ(RedSum(), chineseShape);

  Speak("Japanese");
  text.text = "タップでスタート 3";
  text.characterSize = 0.25f;
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 9);
}

TEST_F(BakedTextTest, AChineseCharacterStandsTallerThanALatinCapital) {
  // Set at one size, an ideograph fills most of its em and a capital about
  // three quarters of it; a CJK face scaled to fill its own (much taller)
  // line box came out no taller than the capital.
  const engine::Font ui{"ui"};
  Speak("Chinese");
  engine::TextMesh& text = Label("H", 1.0f, &ui);
  Draw();
  const int capital = InkBox().h();
  text.text = "商";
  Draw();
  ASSERT_EQ(renderer_.counts().glyphs, 1);
  EXPECT_GT(InkBox().h(), capital * 1.15f) << "capital " << capital;
}

TEST_F(BakedTextTest, RussianTakesItsCyrillicFromTheFileOfItsLabelsFace) {
  const engine::Font ui{"ui"}, display{"display"};
  engine::TextMesh& text = Label("ЖЯ", 1.0f, &display);
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 0) << "Cyrillic is Russian's own";

  Speak("Russian");
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 2);
  const long displayShape = RedSum();
  text.font = &ui;
  Draw();
  const long uiShape = RedSum();
  EXPECT_NE(displayShape, uiShape) << "each face keeps its own Cyrillic";
  text.font = nullptr;
  Draw();
  EXPECT_EQ(RedSum(), uiShape) << "a label without a font is in the UI face";
}

TEST_F(BakedTextTest, AnIconFillsItsLineAndSitsOnTheTextsMiddle) {
  const engine::Font icons{engine::ui::kIconFont};
  engine::TextMesh& icon = Label(engine::ui::IconText(engine::ui::Icon::Close), 1.0f, &icons);
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 1);
  const Ink ink = InkBox();
  // Material's close cross fills 14 of its 24 units.
  EXPECT_NEAR(ink.h(), PerUnit() * 14 / 24, 3);
  EXPECT_NEAR(ink.cy(), (height_ - 1) / 2.0f, 1.5f);
  EXPECT_NEAR(ink.cx(), (width_ - 1) / 2.0f, 1.5f);
  icon.text = "A";
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 1) << "a letter the icons lack comes from the UI face";
}

TEST_F(BakedTextTest, ADamagedAtlasIsRefusedAndTheOthersStillDraw) {
  const std::string good = std::string(TURNROLL_BAKED_FONTS) + "/turnroll-ui.atlas";
  const std::string cut = testing::TempDir() + "/cut.atlas";
  {
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut, std::ios::binary).write(bytes.data(), 900);
  }
  const engine::Font korean{"korean"};
  renderer_.AddFonts({{"korean", cut}, {"korean", "/no/such.atlas"}});
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[0].find("damaged"), std::string::npos) << log_[0];
  EXPECT_NE(log_[1].find("cannot open"), std::string::npos) << log_[1];
  Label("OK", 0.5f, &korean);
  Draw();
  EXPECT_EQ(renderer_.counts().glyphs, 2);
}

// The desktop game reads its fonts on another thread while its window
// opens, and uploads them once the context is there: the same text.
TEST_F(BakedTextTest, FontsReadBeforeTheContextDrawAsThoseReadWithIt) {
  Label("Ag 10", 0.4f);
  Draw();
  const long withInit = RedSum();
  ASSERT_GT(withInit, 0);
  backends::gl::Renderer early;
  std::thread read(
      [&] { early.ReadFonts(Fonts(), [this](std::string_view l) { log_.emplace_back(l); }); });
  read.join();
  std::string error;
  ASSERT_TRUE(early.Init(
      "no-assets", {}, [this](std::string_view l) { log_.emplace_back(l); }, error))
      << error;
  early.Render(eng_.scene(), camera_, width_, height_);
  EXPECT_EQ(RedSum(), withInit);
  EXPECT_TRUE(log_.empty()) << log_.front();
}

// A language's own atlas is read when that language first comes, so the
// others' players never pay for it; one that turns out damaged then is said
// once and its texts draw from the other fonts.
TEST_F(BakedTextTest, ALanguagesOwnAtlasIsReadWhenItsLanguageComes) {
  const std::string good = std::string(TURNROLL_BAKED_FONTS) + "/turnroll-ui.atlas";
  const std::string late = testing::TempDir() + "/late.atlas";
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ofstream(late, std::ios::binary) << bytes;
  }
  renderer_.AddFonts({{"korean", late, 0, "Korean"}});
  EXPECT_TRUE(log_.empty());
  // Damaged after it was named: nothing reads it before Korean is spoken.
  std::ofstream(late, std::ios::binary).write(bytes.data(), 900);
  Label("OK", 0.5f);
  Draw();
  EXPECT_TRUE(log_.empty());
  ASSERT_TRUE(eng_.localization().Load("Term,English,Korean\nX,x,x\n"));
  ASSERT_TRUE(eng_.localization().SetLanguage("Korean"));
  Draw();
  Draw();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("damaged"), std::string::npos) << log_[0];
  EXPECT_EQ(renderer_.counts().glyphs, 2);
}

}  // namespace
