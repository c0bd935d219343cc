// The house video and the privacy form in the real game: drawn above all of
// it, inside the view on narrow phones, and in the player's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "engine/ui/style.h"
#include "sdk/house_advertisement.h"
#include "sdk/overlay.h"
#include "sdk/publisher_sdk.h"

namespace sdktest {
namespace {

using engine::Vector3;

struct Screen {
  const char* name;
  int width, height;
};
// Width over height runs from 0.5625 (540 / 960) down to 0.45 (432 / 960). The third screen has
// the second one's shape at 2.5 times the pixels, so a layout that depended on pixel counts would
// show.
const Screen kScreens[] = {
    {"540x960", 540, 960}, {"432x960", 432, 960}, {"9:20", 1080, 2400}, {"390x844@3", 1170, 2532}};

// An axis-aligned box in an overlay's view units.
struct Box {
  float left, right, bottom, top;
  // Slack widens the box on all four sides. A point exactly on the widened edge counts as outside.
  bool Contains(Vector3 p, float slack) const {
    return p.x > left - slack && p.x < right + slack && p.y > bottom - slack && p.y < top + slack;
  }
};

class OverlayInGameTest : public ::testing::Test {
 protected:
  void Open(Screen screen, const std::string& language = "English") {
    sim::SessionConfig config;
    config.tutorialDone = true;
    config.screenWidth = screen.width;
    config.screenHeight = screen.height;
    config.language = language;
    config.ads = {sdk::AdsSettings::Mode::Always, 0};
    // The new session is built before the assignment destroys the old one, so both exist for a
    // moment when a test opens several screens in turn.
    session = std::make_unique<sim::Session>(config);
    session->Run(1.5);  // the menu is up, the gem counter in its corner
    aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  }
  engine::Engine& eng() { return session->engine(); }

  engine::GameObject& ShowVideo() {
    sdk::PublisherSdk::advertisement().ShowRewardedVideo("rewarded_for_100_gems", nullptr);
    session->Run(1);
    return Root("HouseVideo");
  }
  engine::GameObject& ShowPrivacy() {
    sdk::PublisherSdk::privacy().ShowPrivacyForm();
    session->Run(0.1);
    return Root("PrivacyForm");
  }
  void Close(const char* button) {
    EXPECT_TRUE(session->Press(button)) << button;
    // Gives the frame loop time to take the overlay down. A root returned for it must not be used
    // after this.
    session->Run(0.1);
  }
  engine::GameObject& Root(const char* name) {
    engine::GameObject* root = eng().scene().Find(name);
    EXPECT_NE(root, nullptr) << name;
    return *root;
  }

  // A point in the overlay's view units.
  static Vector3 InView(const engine::GameObject& root, Vector3 world) {
    return root.transform().InverseTransformPoint(world);
  }
  // Where a world point shows, in view units, whatever its depth.
  Vector3 Projected(Vector3 world) {
    const engine::Camera& camera = *eng().mainCamera();
    const Vector3 c = camera.transform().InverseTransformPoint(world);
    // At depth z the view is z * t high to each side of its middle, so dividing by that puts the
    // top edge at 1. With a 60 degree field of view t is about 0.577, and a point 2 ahead and
    // 1.155 up lands at 1. Dividing x by the same value puts the side edges at plus and minus the
    // aspect, as in the overlay's units.
    const float t = std::tan(camera.fieldOfView * engine::kDegToRad / 2);
    return {c.x / (c.z * t), c.y / (c.z * t), 0};
  }
  static Box SpriteBox(const engine::GameObject& root, const engine::SpriteRenderer& sprite) {
    const Vector3 c = InView(root, sprite.transform().position());
    // The sprite's scale relative to the root, as its size is in its own units. With a root scale
    // of 2 and a sprite scale of 1, k is 0.5 and a width of 0.4 gives hx = 0.1. The x scale serves
    // both axes and rotation is ignored, so this holds for evenly scaled, upright sprites.
    const float k = sprite.transform().lossyScale().x / root.transform().lossyScale().x;
    const float hx = sprite.size.x * k / 2, hy = sprite.size.y * k / 2;
    return {c.x - hx, c.x + hx, c.y - hy, c.y + hy};
  }
  static bool IsIcon(const engine::TextMesh& text) {
    // A text without a font counts as words, not as an icon.
    return text.font && text.font->name == engine::ui::Style{}.iconFont;
  }

  std::unique_ptr<sim::Session> session;
  float aspect = 1;
};

TEST_F(OverlayInGameTest, OverlaysDrawAboveTheHudAndInFrontOfTheTrack) {
  Open(kScreens[0]);
  for (const char* which : {"video", "privacy"}) {
    SCOPED_TRACE(which);
    engine::GameObject& root = which[0] == 'v' ? ShowVideo() : ShowPrivacy();
    // Each starts at the far end of its range, so the first order compared replaces it.
    int lowestOverlay = 1 << 30, highestGame = -(1 << 30);
    for (const engine::SpriteRenderer* s : eng().renderables().sprites()) {
      // Whatever does not hang under the overlay's root belongs to the game.
      if (s->transform().IsChildOf(root.transform())) {
        lowestOverlay = std::min(lowestOverlay, s->sortingOrder);
      } else {
        highestGame = std::max(highestGame, s->sortingOrder);
      }
    }
    for (const engine::TextMesh* t : eng().renderables().texts()) {
      if (t->transform().IsChildOf(root.transform())) {
        lowestOverlay = std::min(lowestOverlay, t->sortingOrder);
      } else {
        highestGame = std::max(highestGame, t->sortingOrder);
      }
    }
    EXPECT_GE(lowestOverlay, sdk::overlay::kFirstOrder);
    // The first check holds the overlay to its reserved range; this one compares it with the
    // orders the game really uses at this moment.
    EXPECT_GT(lowestOverlay, highestGame) << "the gem counter and the screens stay below";
    // Transparent quads are depth-tested against the opaque track: the
    // overlay must stand in front of every block, gem and the ball.
    const engine::Transform& camera = eng().mainCamera()->transform();
    const float overlayDepth = camera.InverseTransformPoint(root.transform().position()).z;
    for (const engine::MeshRenderer* mesh : eng().renderables().meshes()) {
      const float depth = camera.InverseTransformPoint(mesh->transform().position()).z;
      // A mesh behind the camera cannot hide anything.
      if (depth > 0) {
        // A mesh's position is one point and its surface may reach nearer, so some room is kept: a
        // block at depth 5 needs the overlay nearer than 4.7.
        EXPECT_LT(overlayDepth, depth - 0.3f) << mesh->gameObject().name();
      }
    }
    // Closed before the next turn, or its sprites would be counted among the game's and raise
    // highestGame.
    Close(which[0] == 'v' ? "VideoCloseButton" : "PrivacyCloseButton");
  }
}

TEST_F(OverlayInGameTest, CloseButtonsStayInsideTheViewAndAwayFromTheGemCounter) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Open(screen);
    // What is kept clear of the view's edges: 2.5% of its height.
    const float edge = 0.05f;
    for (const char* which : {"video", "privacy"}) {
      SCOPED_TRACE(which);
      engine::GameObject& root = which[0] == 'v' ? ShowVideo() : ShowPrivacy();
      const char* name = which[0] == 'v' ? "VideoCloseButton" : "PrivacyCloseButton";
      auto* sprite = eng()
                         .scene()
                         .Find(std::string(name) + "Background")
                         ->GetComponent<engine::SpriteRenderer>();
      ASSERT_NE(sprite, nullptr);
      const Box box = SpriteBox(root, *sprite);
      // On 432x960 the aspect is 0.45, so the button has to lie between -0.40 and 0.40.
      EXPECT_GE(box.left, -aspect + edge);
      EXPECT_LE(box.right, aspect - edge);
      EXPECT_LE(box.top, 1 - edge) << "clear of the top edge";
      const engine::GameObject* gems = eng().scene().Find("GemCountText");
      ASSERT_NE(gems, nullptr);
      const float line = 2 * engine::ui::Style{}.heading;
      // The counter is the game's and sits at its own depth, so its place is projected to compare
      // it with the overlay's box. Its position is only a point; the slack of two heading heights
      // makes up for the size of the text.
      EXPECT_FALSE(box.Contains(Projected(gems->transform().position()), line))
          << "the close button is not where the gem counter is";
      // Still the button a press at its middle reaches.
      Close(name);
      // The root being gone shows that the press reached the button.
      EXPECT_EQ(eng().scene().Find(which[0] == 'v' ? "HouseVideo" : "PrivacyForm"), nullptr);
    }
  }
}

TEST_F(OverlayInGameTest, EveryTextFitsTheWidthAndLongOnesWrap) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Open(screen, "Japanese");
    for (const char* which : {"video", "privacy"}) {
      SCOPED_TRACE(which);
      engine::GameObject& root = which[0] == 'v' ? ShowVideo() : ShowPrivacy();
      std::vector<engine::TextMesh*> texts;
      root.GetComponentsInChildren(texts);
      for (const engine::TextMesh* t : texts) {
        if (IsIcon(*t)) continue;
        SCOPED_TRACE(t->gameObject().name());
        // Without a width the edge checks below would test only the text's middle and pass for one
        // that runs off the screen.
        ASSERT_GT(t->maxWidth, 0) << "every text has a box to fit";
        const float k = t->transform().lossyScale().x / root.transform().lossyScale().x;
        // A game's card slides through the view: measured where it rests.
        float x = InView(root, t->transform().position()).x;
        // Takes the sliding card's own offset out again: with the card at 1.2 and its text at 1.3,
        // the text rests at 0.1.
        for (const engine::Transform* p = t->transform().parent(); p; p = p->parent()) {
          const std::string& n = p->gameObject().name();
          if (n == "VideoHoplin" || n == "VideoStrabon") x -= InView(root, p->position()).x;
        }
        // Takes the text as centred on its position. With an aspect of 0.45, one in the middle may
        // be at most 0.8998 wide.
        EXPECT_GE(x - t->maxWidth * k / 2, -aspect + 1e-4f);
        EXPECT_LE(x + t->maxWidth * k / 2, aspect - 1e-4f);
      }
      if (which[0] == 'p') {
        // The explanation wraps inside its panel, with room at both sides.
        const auto* body = eng().scene().Find("PrivacyText")->GetComponent<engine::TextMesh>();
        const auto* panel =
            eng().scene().Find("PrivacyPanel")->GetComponent<engine::SpriteRenderer>();
        EXPECT_TRUE(body->wrap);
        EXPECT_LT(body->maxWidth, panel->size.x);
        EXPECT_GT(body->maxHeight, 0);
        Close("PrivacyCloseButton");
      } else {
        EXPECT_TRUE(
            eng().scene().Find("VideoHoplinTagline")->GetComponent<engine::TextMesh>()->wrap);
        Close("VideoCloseButton");
      }
    }
  }
}

// Object name → text of every overlay text but the icons.
using Texts = std::map<std::string, std::string>;

TEST_F(OverlayInGameTest, EveryTextSpeaksEachLanguage) {
  Open(kScreens[0]);
  // Opens both overlays afresh on each call, so their texts are built in the language set at that
  // time. Object names are the keys, so a name used twice would keep only its last text.
  auto collect = [&] {
    Texts out;
    for (const char* which : {"video", "privacy"}) {
      engine::GameObject& root = which[0] == 'v' ? ShowVideo() : ShowPrivacy();
      std::vector<engine::TextMesh*> texts;
      root.GetComponentsInChildren(texts);
      for (const engine::TextMesh* t : texts) {
        if (!IsIcon(*t)) out[t->gameObject().name()] = t->text;
      }
      Close(which[0] == 'v' ? "VideoCloseButton" : "PrivacyCloseButton");
    }
    return out;
  };
  engine::Localization& words = eng().localization();
  const Texts english = collect();
  // With nothing collected, the loops below would pass without checking anything.
  ASSERT_FALSE(english.empty());
  for (const auto& [name, text] : english) {
    EXPECT_FALSE(text.empty()) << name;
    // A word may equal its own term in English, so a text counts as raw only if looking it up
    // gives something else.
    EXPECT_FALSE(words.HasTerm(text) && text != words.Get(text)) << name << ": a raw term";
  }
  // The games' names and the countdown read the same everywhere.
  const std::set<std::string> same{"VideoHoplinTitle", "VideoStrabonTitle", "VideoCountdown"};
  // Pins the number of languages, since the loop would not notice one that failed to load.
  ASSERT_EQ(words.languages().size(), 8u);
  for (const std::string& language : words.languages()) {
    if (language == "English") continue;
    SCOPED_TRACE(language);
    ASSERT_TRUE(words.SetLanguage(language));
    const Texts shown = collect();
    ASSERT_EQ(shown.size(), english.size());
    for (const auto& [name, text] : shown) {
      if (same.count(name)) continue;
      EXPECT_NE(text, english.at(name)) << name << " is English in " << language;
    }
  }
}

}  // namespace
}  // namespace sdktest
