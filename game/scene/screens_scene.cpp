#include "game/scene/screens_scene.h"

#include <string_view>

#include "engine/ui/builders.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/game_scene.h"
#include "game/scene/track_geometry.h"
#include "game/scene/ui_palette.h"
#include "game/screens/alpha_follower.h"
#include "game/screens/anchor_to_position.h"
#include "game/screens/tutorial.h"
#include "game/services/ad_script.h"
#include "game/services/promotion_controller.h"
#include "game/settings/sound_controller.h"

namespace game {

namespace p = palette;
using engine::GameObject;
using engine::Scene;

namespace {

Color Transparent(Color c) {
  c.a = 0;
  return c;
}

using engine::ui::Node;
using engine::ui::Sprite;
using engine::ui::Text;
// The font switch finds the screens' texts by this tag.
static_assert(std::string_view(tags::kTextLabel) == engine::ui::kLabelTag);

// A touchable sprite: the collider covers the sprite; `press` runs on a
// completed press.
engine::TouchControl& Button(GameObject& object, Vector3 size, const char* operation,
                             std::function<void()> press) {
  return engine::ui::Button(object, size, layers::kUi, 0.05f, operation, std::move(press));
}

// Buttons whose screens arrive later play their sound and wait for them.
std::function<void()> ButtonSound(GameController& gc) {
  return [&gc] {
    if (gc.soundC) gc.soundC->PlaySound("button");
  };
}

// The main menu's buttons by name; the controller's arrays are filled from
// these at the end of BuildMainMenu (the shop button's index is relied on).
struct MainMenuParts {
  engine::SpriteRenderer *leaderboardButton, *achievementsButton, *rateButton, *settingsButton,
      *shopButton, *likeButton;
  engine::SpriteRenderer* titleUnderline;
};

void BuildMainMenu(engine::Localization& words, GameController& gc, GameObject& camera) {
  GameObject& menu = Node(camera, "MainMenu", {0, 0, p::kUiDepth});
  gc.mainMenuScreen = &menu;
  gc.titleText = &Text(menu, "Title", {0, 1.05f, 0}, 0.30f, "TURNROLL", Transparent(p::kText));
  gc.titleText->outlineColor[0] = 255;
  gc.titleText->outlineColor[1] = 107;
  gc.titleText->outlineColor[2] = 89;
  gc.roundsPlayedText = &Text(menu, "RoundsPlayed", {0, 0.78f, 0}, 0.065f,
                              words.Get("ROUNDS PLAYED") + "0", Transparent(p::kTextDim));
  gc.highscoreMenuText = &Text(menu, "BestScore", {0, 0.68f, 0}, 0.065f,
                               words.Get("BEST SCORE") + ": 0", Transparent(p::kTextDim));
  gc.tapToPlayText = &Text(menu, "TapToPlay", {0, 0.36f, 0}, 0.11f, words.Get("TAP TO PLAY"),
                           Transparent(p::kText));

  MainMenuParts m{};
  // A round button with its caption on it, so the caption fades and pulses
  // with it.
  auto button = [&](const char* name, const char* term, Vector3 at, float size, Color color) {
    const Vector3 extent{size, size, 0};
    auto& sprite = Sprite(menu, name, at, extent, "button_round", Transparent(color));
    Button(sprite.gameObject(), extent, name, ButtonSound(gc));
    auto& caption = Text(sprite.gameObject(), "Caption", {0, 0, -0.01f}, size * 0.1f,
                         words.Get(term), Transparent(p::kText));
    gc.menuCaptions.push_back(&caption);
    return &sprite;
  };
  m.leaderboardButton =
      button("LeaderboardButton", "LEADERBOARD", {-0.63f, -1.45f, 0}, 0.26f, p::kPanel);
  m.achievementsButton =
      button("AchievementsButton", "ACHIEVEMENTS", {-0.21f, -1.45f, 0}, 0.26f, p::kPanel);
  m.rateButton = button("RateButton", "RATE", {0.21f, -1.45f, 0}, 0.26f, p::kPanel);
  m.settingsButton = button("SettingsButton", "SETTINGS", {0.63f, -1.45f, 0}, 0.26f, p::kPanel);
  m.titleUnderline = &Sprite(menu, "TitleUnderline", {0, 0.90f, 0}, {1.1f, 0.02f, 0}, "bar",
                             Transparent(p::kAccent));
  m.shopButton = button("ShopButton", "SHOP", {0, -1.08f, 0}, 0.30f, p::kAccent);
  m.shopButton->transform().SetLocalScale({0.9f, 0.9f, 1});
  m.likeButton = &Sprite(menu, "LikeButton", {-0.72f, 1.48f, 0}, {0.18f, 0.18f, 0}, "icon_like",
                         Transparent(p::kAccent));
  Button(m.likeButton->gameObject(), m.likeButton->size, "LikeButton", ButtonSound(gc));

  gc.mainMenuSprites = {m.leaderboardButton, m.achievementsButton, m.rateButton,
                        m.settingsButton,    m.titleUnderline,     m.shopButton /* 5: pulses */};
  gc.facebookBtn = &m.likeButton->gameObject();
  gc.facebookBtnSprite = m.likeButton;
}

void BuildGemCounter(GameController& gc, GameObject& camera) {
  GameObject& corner = Node(camera, "GemCountCorner", {0, 0, 1});
  auto& anchor = corner.AddComponent<AnchorToPosition>();
  anchor.anchorLeft = false;
  anchor.anchorTop = true;
  GameObject& offset = Node(corner, "GemCountOffset", {-0.11f, -0.10f, 0});
  GameObject& counter = Node(offset, "GemCount", {0, 0.22f, 0});
  gc.gemCountGO = &counter;
  Sprite(counter, "GemIcon", {0.075f, 0.012f, 0}, {0.035f, 0.035f, 0}, "icon_gem", p::kGold);
  gc.gemCountText = &Text(counter, "GemCountText", {0, 0, 0}, 0.032f, "0 X", p::kText);
}

// The score screen by its parts. The controller's arrays, whose indices
// ShowScoreScreen relies on, are filled from these in one place (the end of
// BuildScoreScreen), where each text is listed beside the panel it sits on.
struct ScoreScreenParts {
  engine::SpriteRenderer *pointsPanel, *bestPanel, *headerStrip, *footerStrip;
  engine::SpriteRenderer *replayButton, *shareButton, *leaderboardButton, *rateButton,
      *achievementsButton, *videoButton;
  engine::SpriteRenderer *scoreAccent, *bestAccent;  // lines under the captions
  engine::TextMesh *scoreCaption, *pointsLabel;      // on pointsPanel
  engine::TextMesh *bestCaption, *bestLabel;         // on bestPanel
  engine::TextMesh *replayCaption, *shareCaption, *rateCaption, *videoCaption;  // on their buttons
  engine::TextMesh* newBestLabel;
};

void BuildScoreScreen(engine::Localization& words, GameController& gc, GameObject& camera,
                      AdScript& ads) {
  GameObject& screen = Node(camera, "ScoreScreen", {0, 0, p::kUiDepth});
  gc.mainScoreScreen = &screen;
  gc.buttonColors = {p::kPanel, p::kAccent};
  gc.textColors = {p::kText, p::kHighlightText};
  ScoreScreenParts s{};

  auto panel = [&](const char* name, Vector3 at, Vector3 size) {
    const bool strip = size.y < 0.05f;
    return &Sprite(screen, name, at, size, strip ? "bar" : "panel", Transparent(p::kPanel));
  };
  // A text on a panel, placed relative to the panel's centre.
  auto textOn = [&](engine::SpriteRenderer& on, const char* name, Vector3 offset, float size,
                    std::string text) {
    return &Text(on.gameObject(), name, offset + Vector3{0, 0, -0.01f}, size, std::move(text),
                 Transparent(p::kText));
  };
  s.pointsPanel = panel("PointsPanel", {0, 0.70f, 0.01f}, {1.5f, 0.55f, 0});
  s.bestPanel = panel("BestPanel", {0, 0.29f, 0.01f}, {1.5f, 0.24f, 0});
  s.headerStrip = panel("HeaderStrip", {0, 1.30f, 0.01f}, {1.9f, 0.02f, 0});
  s.replayButton = panel("ReplayBackground", {0, -0.35f, 0.01f}, {0.9f, 0.3f, 0});
  s.shareButton = panel("ShareBackground", {-0.60f, -0.95f, 0.01f}, {0.26f, 0.26f, 0});
  s.leaderboardButton = panel("LeaderboardBackground", {-0.20f, -0.95f, 0.01f}, {0.26f, 0.26f, 0});
  s.rateButton = panel("RateBackground", {0.20f, -0.95f, 0.01f}, {0.26f, 0.26f, 0});
  s.achievementsButton = panel("AchievementsBackground", {0.60f, -0.95f, 0.01f}, {0.26f, 0.26f, 0});
  s.footerStrip = panel("FooterStrip", {0, -1.55f, 0.01f}, {1.9f, 0.02f, 0});

  s.scoreCaption = textOn(*s.pointsPanel, "ScoreCaption", {0, 0.20f, 0}, 0.06f, words.Get("SCORE"));
  s.pointsLabel = textOn(*s.pointsPanel, "ScorePoints", {0, -0.04f, 0}, 0.22f, "0");
  s.bestCaption = textOn(*s.bestPanel, "BestCaption", {0, 0.05f, 0}, 0.05f, words.Get("BEST"));
  s.bestLabel = textOn(*s.bestPanel, "BestPoints", {0, -0.04f, 0}, 0.07f, "0");
  s.replayCaption =
      textOn(*s.replayButton, "ReplayLabel", {0, -0.01f, 0}, 0.09f, words.Get("REPLAY"));
  s.shareCaption = textOn(*s.shareButton, "ShareLabel", {}, 0.035f, words.Get("SHARE"));
  s.rateCaption = textOn(*s.rateButton, "RateLabel", {}, 0.035f, words.Get("RATE"));
  // Captions of the two service buttons ride on their buttons' alpha.
  for (auto [button, term] : {std::pair{s.leaderboardButton, "LEADERBOARD"},
                              std::pair{s.achievementsButton, "ACHIEVEMENTS"}}) {
    auto* label = textOn(*button, "Caption", {}, 0.022f, words.Get(term));
    label->gameObject().AddComponent<AlphaFollower>().source = button;
  }
  s.newBestLabel =
      &Text(screen, "NewBest", {0, 1.12f, 0}, 0.09f, words.Get("NEW BEST"), Transparent(p::kGold));
  s.newBestLabel->gameObject().SetActive(false);

  struct ScreenButton {
    const char* name;
    engine::SpriteRenderer* background;
    std::function<void()> press;
  };
  const ScreenButton buttons[] = {
      {"ReplayButton", s.replayButton, [&gc] { gc.ResetGame(); }},
      {"ShareButton", s.shareButton, ButtonSound(gc)},
      {"ScoreLeaderboardButton", s.leaderboardButton, ButtonSound(gc)},
      {"ScoreRateButton", s.rateButton, ButtonSound(gc)},
      {"ScoreAchievementsButton", s.achievementsButton, ButtonSound(gc)},
  };
  for (const ScreenButton& b : buttons) {
    GameObject& button =
        Node(screen, b.name, b.background->transform().localPosition() - Vector3{0, 0, 0.02f});
    Button(button, b.background->size, b.name, b.press);
    gc.buttonTransforms.push_back(&button);
  }

  // The video button slides in from the right; its holder's scale puts local
  // x 1 just off screen and 0.25 well on it.
  GameObject& holder = Node(screen, "VideoHolder", {0, -1.28f, -0.02f});
  holder.transform().SetLocalScale({1.4f, 1.4f, 1});
  GameObject& video = Node(holder, "VideoButton", {1, 0, 0});
  s.videoButton =
      &Sprite(video, "VideoBackground", {}, {0.55f, 0.16f, 0}, "panel", Transparent(p::kAccent));
  Sprite(video, "VideoIcon", {-0.21f, 0, -0.01f}, {0.09f, 0.09f, 0}, "icon_video", p::kText);
  s.videoCaption =
      textOn(*s.videoButton, "VideoLabel", {0.04f, 0, 0}, 0.035f, words.Get("FREE GEMS"));
  Button(video, s.videoButton->size, "ShowVideoAdForCoins", [&ads] { ads.ShowVideoAdForCoins(); });
  gc.buttonTransforms.push_back(&video);
  video.SetActive(false);
  gc.videoAdButton = &video;
  s.scoreAccent = &Sprite(screen, "ScoreAccent", {0, 0.84f, 0}, {0.3f, 0.012f, 0}, "bar",
                          Transparent(p::kAccent));
  s.bestAccent = &Sprite(screen, "BestAccent", {0, 0.20f, 0}, {0.2f, 0.012f, 0}, "bar",
                         Transparent(p::kAccent));

  // Backgrounds 0-2 and texts 1-4 take the highlight colours on a new best;
  // backgrounds 9-11 and text 7 always have them. A highlighted text must sit
  // on a highlighted background, and a normal one on a normal background.
  gc.scoreScreenBGs = {
      s.pointsPanel,  s.bestPanel,          s.headerStrip,        // 0-2
      s.replayButton, s.shareButton,        s.leaderboardButton,  // 3-5
      s.rateButton,   s.achievementsButton, s.footerStrip,        // 6-8
      s.videoButton,  s.scoreAccent,        s.bestAccent,         // 9-11
  };
  gc.scoreScreenTextMeshes = {
      s.replayCaption,                 // 0, on replayButton (3)
      s.scoreCaption,  s.pointsLabel,  // 1-2, on pointsPanel (0)
      s.bestCaption,   s.bestLabel,    // 3-4, on bestPanel (1)
      s.shareCaption,  s.rateCaption,  // 5-6, on shareButton (4) and rateButton (6)
      s.videoCaption,                  // 7, on videoButton (9)
  };
  gc.scoreScreenPoints = s.pointsLabel;
  gc.scoreScreenHighScore = s.bestLabel;
  gc.newHighscore = s.newBestLabel;
  for (auto& button : gc.buttonTransforms)
    button->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  screen.SetActive(false);
}

GameObject& BuildTutorialContainer(Scene& scene, engine::Localization& words) {
  GameObject& container = scene.CreateObject("TutorialContainer");
  container.SetTag(tags::kTutorialContainer);

  GameObject& stop = Node(container, "Tutorial1", {0, 0, p::kUiDepth});
  stop.SetTag(tags::kTutorial1);
  GameObject& finger = Node(stop, "Finger", {0.12f, -0.75f, 0});
  Sprite(finger, "FingerImage", {0, -0.12f, 0}, {0.22f, 0.3f, 0}, "finger", p::kText, 2);
  auto& shine = Sprite(stop, "FingerShine", {0.08f, -0.6f, 0.01f}, {0.3f, 0.3f, 0}, "glow",
                       Transparent(p::kGold), 1);

  GameObject& round = Node(container, "Tutorial2", {0, 0, p::kUiDepth});
  round.SetTag(tags::kTutorial2);
  Text(round, "TutorialHint", {0, 1.0f, 0}, 0.07f, words.Get("TUTORIAL TAP"), p::kText);
  auto& end =
      Sprite(round, "TutorialEndButton", {0, -1.35f, 0}, {0.7f, 0.2f, 0}, "panel", p::kAccent);
  Text(end.gameObject(), "TutorialEndLabel", {0, 0, -0.01f}, 0.06f, words.Get("TUTORIAL DONE"),
       p::kText);
  auto& endControl = Button(end.gameObject(), end.size, "EndTutorial", nullptr);

  auto& tutorial = stop.AddComponent<Tutorial>();
  tutorial.finger = &finger;
  tutorial.fingerShine = &shine;
  tutorial.button = &endControl;
  return container;
}

}  // namespace

void DefineTutorialTemplate(SceneAssets& assets) {
  assets.tutorialContainer = {"TutorialContainer", [](Scene& s) -> GameObject& {
                                return BuildTutorialContainer(s, s.engine().localization());
                              }};
}

// Markers on each block where the tutorial stops the round: met by the
// ball's trigger when the next block is at the middle of the tap window.
void AddTutorialMarkerTo(GameObject& block, float nextFloorBegins) {
  const float tapDistance = geometry::TapDistance(geometry::kTrackSpeed);
  const float markerFront = nextFloorBegins - tapDistance + geometry::kBallTriggerRadius;
  GameObject& marker =
      Node(block, "TutorialMarker",
           {0, -geometry::kApothem + geometry::kFloorColliderHeight / 2, markerFront + 0.05f});
  marker.SetTag(tags::kTutorial);
  marker.SetLayer(layers::kPickup);
  auto& box = marker.AddComponent<engine::BoxCollider>(
      Vector3{}, Vector3{geometry::kFloorColliderWidth, geometry::kFloorColliderHeight, 0.1f});
  box.mask = engine::LayerBit(layers::kBall);
}

void BuildScreens(engine::Engine& engine, SceneAssets& assets, GameController& gc,
                  GameObject& camera) {
  Scene& scene = engine.scene();
  engine::Localization& words = engine.localization();
  BuildMainMenu(words, gc, camera);
  BuildGemCounter(gc, camera);
  BuildScoreScreen(words, gc, camera, *gc.gameObject().GetComponent<AdScript>());
  gc.tutorialContainer = &assets.tutorialContainer;
  gc.chineseFont = &assets.chineseFont;
  GameObject& promotion = scene.CreateObject("BrindlexPromotionController");
  promotion.AddComponent<BrindlexPromotionController>();
}

}  // namespace game
