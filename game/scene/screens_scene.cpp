#include "game/scene/screens_scene.h"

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

GameObject& Node(Scene& scene, GameObject& parent, const char* name, Vector3 local = {}) {
  GameObject& o = scene.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(local);
  return o;
}

engine::TextMesh& Text(Scene& scene, GameObject& parent, const char* name, Vector3 local,
                       float size, std::string text, Color color) {
  GameObject& o = Node(scene, parent, name, local);
  o.SetTag(tags::kTextLabel);
  auto& mesh = o.AddComponent<engine::TextMesh>();
  mesh.text = std::move(text);
  mesh.color = color;
  mesh.characterSize = size;
  return mesh;
}

engine::SpriteRenderer& Sprite(Scene& scene, GameObject& parent, const char* name, Vector3 local,
                               Vector3 size, const char* image, Color color, int order = 0) {
  GameObject& o = Node(scene, parent, name, local);
  auto& sprite = o.AddComponent<engine::SpriteRenderer>(image);
  sprite.size = size;
  sprite.color = color;
  sprite.sortingOrder = order;
  return sprite;
}

// A touchable sprite: the collider covers the sprite; `press` runs on a
// completed press after the button sound.
engine::TouchControl& Button(GameObject& object, Vector3 size, const char* operation,
                             std::function<void()> press) {
  object.SetLayer(layers::kUi);
  object.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{size.x, size.y, 0.05f});
  auto& control = object.AddComponent<engine::TouchControl>();
  control.pressName = operation;
  control.onPress = std::move(press);
  return control;
}

// Buttons whose screens arrive later play their sound and wait for them.
std::function<void()> ButtonSound(GameController& gc) {
  return [&gc] {
    if (gc.soundC) gc.soundC->PlaySound("button");
  };
}

void BuildMainMenu(Scene& scene, engine::Localization& words, GameController& gc,
                   GameObject& camera) {
  GameObject& menu = Node(scene, camera, "MainMenu", {0, 0, p::kUiDepth});
  gc.mainMenuScreen = &menu;
  gc.titleText =
      &Text(scene, menu, "Title", {0, 1.05f, 0}, 0.30f, "TURNROLL", Transparent(p::kText));
  gc.titleText->outlineColor[0] = 255;
  gc.titleText->outlineColor[1] = 107;
  gc.titleText->outlineColor[2] = 89;
  gc.roundsPlayedText = &Text(scene, menu, "RoundsPlayed", {0, 0.78f, 0}, 0.065f,
                              words.Get("ROUNDS PLAYED") + "0", Transparent(p::kTextDim));
  gc.highscoreMenuText = &Text(scene, menu, "BestScore", {0, 0.68f, 0}, 0.065f,
                               words.Get("BEST SCORE") + ": 0", Transparent(p::kTextDim));
  gc.tapToPlayText = &Text(scene, menu, "TapToPlay", {0, 0.36f, 0}, 0.11f, words.Get("TAP TO PLAY"),
                           Transparent(p::kText));

  struct MenuButton {
    const char* name;
    const char* image;
    const char* term;  // the caption under the button
    Vector3 at;
    float size;
    Color color;
  };
  const MenuButton buttons[] = {
      {"LeaderboardButton", "button_round", "LEADERBOARD", {-0.63f, -1.45f, 0}, 0.26f, p::kPanel},
      {"AchievementsButton", "button_round", "ACHIEVEMENTS", {-0.21f, -1.45f, 0}, 0.26f, p::kPanel},
      {"RateButton", "button_round", "RATE", {0.21f, -1.45f, 0}, 0.26f, p::kPanel},
      {"SettingsButton", "button_round", "SETTINGS", {0.63f, -1.45f, 0}, 0.26f, p::kPanel},
      {"TitleUnderline", "bar", nullptr, {0, 0.90f, 0}, 0, p::kAccent},
      {"ShopButton", "button_round", "SHOP", {0, -1.08f, 0}, 0.30f, p::kAccent},
  };
  for (const MenuButton& b : buttons) {
    const bool decoration = b.size == 0;
    const Vector3 size = decoration ? Vector3{1.1f, 0.02f, 0} : Vector3{b.size, b.size, 0};
    auto& sprite = Sprite(scene, menu, b.name, b.at, size, b.image, Transparent(b.color));
    if (!decoration) Button(sprite.gameObject(), size, b.name, ButtonSound(gc));
    if (b.term) {
      // The caption sits on the button, so it fades and pulses with it.
      auto& caption = Text(scene, sprite.gameObject(), "Caption", {0, 0, -0.01f}, b.size * 0.1f,
                           words.Get(b.term), Transparent(p::kText));
      gc.menuCaptions.push_back(&caption);
    }
    gc.mainMenuSprites.push_back(&sprite);
  }
  gc.mainMenuSprites[5]->transform().SetLocalScale({0.9f, 0.9f, 1});

  auto& like = Sprite(scene, menu, "LikeButton", {-0.72f, 1.48f, 0}, {0.18f, 0.18f, 0}, "icon_like",
                      Transparent(p::kAccent));
  Button(like.gameObject(), like.size, "LikeButton", ButtonSound(gc));
  gc.facebookBtn = &like.gameObject();
  gc.facebookBtnSprite = &like;
}

void BuildGemCounter(Scene& scene, GameController& gc, GameObject& camera) {
  GameObject& corner = Node(scene, camera, "GemCountCorner", {0, 0, 1});
  auto& anchor = corner.AddComponent<AnchorToPosition>();
  anchor.anchorLeft = false;
  anchor.anchorTop = true;
  GameObject& offset = Node(scene, corner, "GemCountOffset", {-0.11f, -0.10f, 0});
  GameObject& counter = Node(scene, offset, "GemCount", {0, 0.22f, 0});
  gc.gemCountGO = &counter;
  Sprite(scene, counter, "GemIcon", {0.075f, 0.012f, 0}, {0.035f, 0.035f, 0}, "icon_gem", p::kGold);
  gc.gemCountText = &Text(scene, counter, "GemCountText", {0, 0, 0}, 0.032f, "0 X", p::kText);
}

void BuildScoreScreen(Scene& scene, engine::Localization& words, GameController& gc,
                      GameObject& camera, AdScript& ads) {
  GameObject& screen = Node(scene, camera, "ScoreScreen", {0, 0, p::kUiDepth});
  gc.mainScoreScreen = &screen;
  gc.buttonColors = {p::kPanel, p::kAccent};
  gc.textColors = {p::kText, p::kHighlightText};

  struct Background {
    const char* name;
    Vector3 at, size;
  };
  // 0-2 turn to the highlight colour on a new best; 9-11 always have it.
  const Background backgrounds[] = {
      {"PointsPanel", {0, 0.70f, 0.01f}, {1.5f, 0.55f, 0}},
      {"BestPanel", {0, 0.29f, 0.01f}, {1.5f, 0.24f, 0}},
      {"HeaderStrip", {0, 1.30f, 0.01f}, {1.9f, 0.02f, 0}},
      {"ReplayBackground", {0, -0.35f, 0.01f}, {0.9f, 0.3f, 0}},
      {"ShareBackground", {-0.60f, -0.95f, 0.01f}, {0.26f, 0.26f, 0}},
      {"LeaderboardBackground", {-0.20f, -0.95f, 0.01f}, {0.26f, 0.26f, 0}},
      {"RateBackground", {0.20f, -0.95f, 0.01f}, {0.26f, 0.26f, 0}},
      {"AchievementsBackground", {0.60f, -0.95f, 0.01f}, {0.26f, 0.26f, 0}},
      {"FooterStrip", {0, -1.55f, 0.01f}, {1.9f, 0.02f, 0}},
  };
  for (const Background& b : backgrounds) {
    const bool strip = b.size.y < 0.05f;
    gc.scoreScreenBGs.push_back(&Sprite(scene, screen, b.name, b.at, b.size,
                                        strip ? "bar" : "panel", Transparent(p::kPanel)));
  }
  // Captions of the two service buttons ride on their backgrounds' alpha.
  for (auto [background, term] :
       {std::pair{size_t{5}, "LEADERBOARD"}, std::pair{size_t{7}, "ACHIEVEMENTS"}}) {
    engine::SpriteRenderer& bg = *gc.scoreScreenBGs[background];
    auto& label = Text(scene, bg.gameObject(), "Caption", {0, 0, -0.01f}, 0.022f, words.Get(term),
                       Transparent(p::kText));
    label.gameObject().AddComponent<AlphaFollower>().source = &bg;
  }

  auto& caption = Text(scene, screen, "ScoreCaption", {0, 0.90f, 0}, 0.06f, words.Get("SCORE"),
                       Transparent(p::kText));
  gc.scoreScreenPoints =
      &Text(scene, screen, "ScorePoints", {0, 0.66f, 0}, 0.22f, "0", Transparent(p::kText));
  auto& bestCaption = Text(scene, screen, "BestCaption", {0, 0.34f, 0}, 0.05f, words.Get("BEST"),
                           Transparent(p::kText));
  gc.scoreScreenHighScore =
      &Text(scene, screen, "BestPoints", {0, 0.25f, 0}, 0.07f, "0", Transparent(p::kText));
  auto& replayLabel = Text(scene, screen, "ReplayLabel", {0, -0.36f, 0}, 0.09f, words.Get("REPLAY"),
                           Transparent(p::kText));
  auto& shareLabel = Text(scene, screen, "ShareLabel", {-0.60f, -0.95f, -0.01f}, 0.035f,
                          words.Get("SHARE"), Transparent(p::kText));
  auto& rateLabel = Text(scene, screen, "RateLabel", {0.20f, -0.95f, -0.01f}, 0.035f,
                         words.Get("RATE"), Transparent(p::kText));
  gc.newHighscore = &Text(scene, screen, "NewBest", {0, 1.12f, 0}, 0.09f, words.Get("NEW BEST"),
                          Transparent(p::kGold));
  gc.newHighscore->gameObject().SetActive(false);

  struct ScreenButton {
    const char* name;
    size_t background;
    std::function<void()> press;
  };
  const ScreenButton buttons[] = {
      {"ReplayButton", 3, [&gc] { gc.ResetGame(); }},  {"ShareButton", 4, ButtonSound(gc)},
      {"ScoreLeaderboardButton", 5, ButtonSound(gc)},  {"ScoreRateButton", 6, ButtonSound(gc)},
      {"ScoreAchievementsButton", 7, ButtonSound(gc)},
  };
  for (const ScreenButton& b : buttons) {
    engine::SpriteRenderer& bg = *gc.scoreScreenBGs[b.background];
    GameObject& button =
        Node(scene, screen, b.name, bg.transform().localPosition() - Vector3{0, 0, 0.02f});
    Button(button, bg.size, b.name, b.press);
    gc.buttonTransforms.push_back(&button);
  }

  // The video button slides in from the right; its holder's scale puts local
  // x 1 just off screen and 0.25 well on it.
  GameObject& holder = Node(scene, screen, "VideoHolder", {0, -1.28f, -0.02f});
  holder.transform().SetLocalScale({1.4f, 1.4f, 1});
  GameObject& video = Node(scene, holder, "VideoButton", {1, 0, 0});
  auto& videoBg = Sprite(scene, video, "VideoBackground", {}, {0.55f, 0.16f, 0}, "panel",
                         Transparent(p::kAccent));
  Sprite(scene, video, "VideoIcon", {-0.21f, 0, -0.01f}, {0.09f, 0.09f, 0}, "icon_video", p::kText);
  auto& videoText = Text(scene, video, "VideoLabel", {0.04f, 0, -0.01f}, 0.035f,
                         words.Get("FREE GEMS"), Transparent(p::kText));
  Button(video, videoBg.size, "ShowVideoAdForCoins", [&ads] { ads.ShowVideoAdForCoins(); });
  gc.buttonTransforms.push_back(&video);
  video.SetActive(false);
  gc.videoAdButton = &video;
  // Accent lines under the captions, always in the highlight colour.
  auto& lineA = Sprite(scene, screen, "ScoreAccent", {0, 0.84f, 0}, {0.3f, 0.012f, 0}, "bar",
                       Transparent(p::kAccent));
  auto& lineB = Sprite(scene, screen, "BestAccent", {0, 0.20f, 0}, {0.2f, 0.012f, 0}, "bar",
                       Transparent(p::kAccent));
  gc.scoreScreenBGs.push_back(&videoBg);
  gc.scoreScreenBGs.push_back(&lineA);
  gc.scoreScreenBGs.push_back(&lineB);

  // 1-4 turn to the highlight text colour on a new best; 7 always has it.
  gc.scoreScreenTextMeshes = {
      &caption,     gc.scoreScreenPoints, &bestCaption, gc.scoreScreenHighScore,
      &replayLabel, &shareLabel,          &rateLabel,   &videoText};
  for (auto& button : gc.buttonTransforms)
    button->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  screen.SetActive(false);
}

// Markers on each block where the tutorial stops the round: met by the
// ball's trigger when the next block is at the middle of the tap window.
void AddTutorialMarker(Scene& scene, GameObject& block, float nextFloorBegins) {
  const float tapDistance = geometry::TapDistance(geometry::kTrackSpeed);
  const float markerFront = nextFloorBegins - tapDistance + geometry::kBallTriggerRadius;
  GameObject& marker =
      Node(scene, block, "TutorialMarker",
           {0, -geometry::kApothem + geometry::kFloorColliderHeight / 2, markerFront + 0.05f});
  marker.SetTag(tags::kTutorial);
  marker.SetLayer(layers::kPickup);
  auto& box = marker.AddComponent<engine::BoxCollider>(
      Vector3{}, Vector3{geometry::kFloorColliderWidth, geometry::kFloorColliderHeight, 0.1f});
  box.mask = engine::LayerBit(layers::kBall);
}

GameObject& BuildTutorialContainer(Scene& scene, engine::Localization& words) {
  GameObject& container = scene.CreateObject("TutorialContainer");
  container.SetTag(tags::kTutorialContainer);

  GameObject& stop = Node(scene, container, "Tutorial1", {0, 0, p::kUiDepth});
  stop.SetTag(tags::kTutorial1);
  GameObject& finger = Node(scene, stop, "Finger", {0.12f, -0.75f, 0});
  Sprite(scene, finger, "FingerImage", {0, -0.12f, 0}, {0.22f, 0.3f, 0}, "finger", p::kText, 2);
  auto& shine = Sprite(scene, stop, "FingerShine", {0.08f, -0.6f, 0.01f}, {0.3f, 0.3f, 0}, "glow",
                       Transparent(p::kGold), 1);

  GameObject& round = Node(scene, container, "Tutorial2", {0, 0, p::kUiDepth});
  round.SetTag(tags::kTutorial2);
  Text(scene, round, "TutorialHint", {0, 1.0f, 0}, 0.07f, words.Get("TUTORIAL TAP"), p::kText);
  auto& end = Sprite(scene, round, "TutorialEndButton", {0, -1.35f, 0}, {0.7f, 0.2f, 0}, "panel",
                     p::kAccent);
  Text(scene, end.gameObject(), "TutorialEndLabel", {0, 0, -0.01f}, 0.06f,
       words.Get("TUTORIAL DONE"), p::kText);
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

void AddTutorialMarkerTo(Scene& scene, GameObject& block, float nextFloorBegins) {
  AddTutorialMarker(scene, block, nextFloorBegins);
}

void BuildScreens(engine::Engine& engine, SceneAssets& assets, GameController& gc,
                  GameObject& camera) {
  Scene& scene = engine.scene();
  engine::Localization& words = engine.localization();
  BuildMainMenu(scene, words, gc, camera);
  BuildGemCounter(scene, gc, camera);
  BuildScoreScreen(scene, words, gc, camera, *gc.gameObject().GetComponent<AdScript>());
  gc.tutorialContainer = &assets.tutorialContainer;
  gc.chineseFont = &assets.chineseFont;
  GameObject& promotion = scene.CreateObject("BrindlexPromotionController");
  promotion.AddComponent<BrindlexPromotionController>();
}

}  // namespace game
