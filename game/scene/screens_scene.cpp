#include "game/scene/screens_scene.h"

#include <string_view>

#include "engine/ui/kit.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/game_scene.h"
#include "game/scene/shop_scene.h"
#include "game/scene/track_geometry.h"
#include "game/scene/ui_palette.h"
#include "game/screens/anchor_to_position.h"
#include "game/screens/tap_ring.h"
#include "game/screens/tutorial.h"
#include "game/services/ad_script.h"
#include "game/services/promotion_controller.h"

namespace game {

using engine::GameObject;
using engine::Scene;
using engine::ui::ButtonSpec;
using engine::ui::Icon;
using engine::ui::IconPlace;
using engine::ui::Kit;
using engine::ui::Node;

namespace {

Color Transparent(Color c) {
  c.a = 0;
  return c;
}

// The font switch finds the screens' texts by this tag.
static_assert(std::string_view(tags::kTextLabel) == engine::ui::kLabelTag);

// The type scale and the shapes, in units of the screens' plane.
struct Measures {
  float caption, body, heading, display, button, radius;
};
Measures Measure(const Kit& kit) {
  const engine::ui::Style& s = kit.style();
  return {kit.Units(s.caption), kit.Units(s.body),         kit.Units(s.heading),
          kit.Units(s.display), kit.Units(s.buttonHeight), kit.Units(s.cornerRadius)};
}

engine::ui::ButtonParts MakeButton(GameObject& parent, const ButtonSpec& spec,
                                   std::function<void()> press) {
  return ScreensKit().Button(parent, spec, layers::kUi, 0.05f, std::move(press));
}

// The main menu's buttons by name; the controller's arrays are filled from
// these at the end of BuildMainMenu (the shop button's index is relied on).
struct MainMenuParts {
  engine::SpriteRenderer *leaderboardButton, *achievementsButton, *rateButton, *settingsButton,
      *shopButton, *likeButton;
  engine::SpriteRenderer* titleUnderline;
};

void BuildMainMenu(engine::Localization& words, GameController& gc, GameObject& camera) {
  const Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  const Measures m = Measure(kit);
  GameObject& menu = Node(camera, "MainMenu", {0, 0, kUiDepth});
  gc.mainMenuScreen = &menu;
  gc.titleText = &engine::ui::Text(menu, "Title", {0, 1.05f, 0}, m.display, "TURNROLL",
                                   Transparent(style.text));
  gc.titleText->font = &kit.displayFont();
  gc.titleText->maxWidth = 1.8f;
  gc.titleText->outlineColor[0] = 255;
  gc.titleText->outlineColor[1] = 107;
  gc.titleText->outlineColor[2] = 89;
  gc.roundsPlayedText =
      &kit.Caption(menu, "RoundsPlayed", {0, 0.78f, 0}, m.body, words.Get("ROUNDS PLAYED") + "0",
                   Transparent(style.textDim), 1.8f);
  gc.highscoreMenuText =
      &kit.Caption(menu, "BestScore", {0, 0.655f, 0}, m.body, words.Get("BEST SCORE") + ": 0",
                   Transparent(style.textDim), 1.8f);
  gc.tapToPlayText = &kit.Caption(menu, "TapToPlay", {0, 0.34f, 0}, m.heading,
                                  words.Get("TAP TO PLAY"), Transparent(style.text), 1.8f);

  MainMenuParts parts{};
  // Pills with an icon beside the caption; the captions fade with the menu's
  // sprites (the controller fades them), the icons follow their buttons.
  const float pillHeight = m.button * 0.86f;
  auto button = [&](const char* name, Icon icon, const char* term, Vector3 at, Vector3 size,
                    engine::ui::ButtonLook look, std::function<void()> press) {
    ButtonSpec spec;
    spec.name = name;
    spec.at = at;
    spec.size = size;
    spec.radius = size.y / 2;
    spec.look = look;
    spec.hasIcon = true;
    spec.icon = icon;
    spec.place = IconPlace::Left;
    spec.iconSize = size.y * 0.58f;
    spec.caption = words.Get(term);
    spec.captionSize = m.caption;
    spec.captionFollows = false;
    auto b = MakeButton(menu, spec, std::move(press));
    gc.menuCaptions.push_back(b.caption);
    return b.background;
  };
  const Vector3 pill{0.86f, pillHeight, 0};
  const float column = 0.46f;
  parts.leaderboardButton =
      button("LeaderboardButton", Icon::Leaderboard, "LEADERBOARD", {-column, -1.29f, 0}, pill,
             kit.Secondary(), [&gc] { gc.ShowLeaderboards(); });
  parts.achievementsButton =
      button("AchievementsButton", Icon::Achievements, "ACHIEVEMENTS", {column, -1.29f, 0}, pill,
             kit.Secondary(), [&gc] { gc.ShowAchievements(); });
  parts.rateButton = button("RateButton", Icon::Rate, "RATE", {-column, -1.55f, 0}, pill,
                            kit.Secondary(), [&gc] { gc.RateBtn(); });
  parts.settingsButton = button("SettingsButton", Icon::Settings, "SETTINGS", {column, -1.55f, 0},
                                pill, kit.Secondary(), [&gc] { gc.LoadSettings(); });
  parts.titleUnderline = &kit.Panel(menu, "TitleUnderline", {0, 0.895f, 0}, {1.1f, 0.022f, 0},
                                    Transparent(style.accent), 0.011f);
  parts.shopButton = button("ShopButton", Icon::Shop, "SHOP", {0, -1.03f, 0}, {1.0f, pillHeight, 0},
                            kit.Accent(), [&gc] { gc.LoadShop(); });
  // It rests at 0.9 and pulses above; its caption must stay legible at rest.
  parts.shopButton->transform().SetLocalScale({0.9f, 0.9f, 1});
  gc.menuCaptions.back()->characterSize = m.caption / 0.9f;

  // The like button: a round button with its icon alone.
  ButtonSpec like;
  like.name = "LikeButton";
  like.at = {-0.72f, 1.48f, 0};
  like.size = {0.2f, 0.2f, 0};
  like.radius = 0.1f;
  like.look = kit.Secondary();
  like.look.content = {1.00f, 0.42f, 0.40f, 1};  // the heart in the title's coral
  like.hasIcon = true;
  like.icon = Icon::Like;
  like.place = IconPlace::Alone;
  like.iconSize = 0.13f;
  auto likeParts = MakeButton(menu, like, [&gc] { gc.FacebookLike(); });
  parts.likeButton = likeParts.background;

  // The daily track, beside the ordinary round: outside the menu's arrays,
  // it fades with the title's underline, and the day's best with the best
  // score's line.
  ButtonSpec daily;
  daily.name = "DailyTrackButton";
  // On the like button's row: the middle of the screen starts the round.
  daily.at = {0.02f, 1.48f, 0};
  daily.size = {0.84f, pillHeight * 1.3f, 0};
  daily.radius = daily.size.y / 2;
  daily.look = kit.Secondary();
  daily.hasIcon = true;
  daily.icon = Icon::Daily;
  daily.place = IconPlace::Left;
  daily.iconSize = pillHeight * 0.58f;
  daily.caption = words.Get("DAILY TRACK");
  daily.captionSize = m.caption;
  daily.captionLines = 1;
  auto dailyParts = MakeButton(menu, daily, [&gc] { gc.DailyTrackBtn(); });
  dailyParts.background->gameObject().AddComponent<engine::ui::FadeWith>().sprite =
      parts.titleUnderline;
  gc.dailyButton = dailyParts.root;
  gc.dailyIcon = dailyParts.icon;
  gc.dailyCaption = dailyParts.caption;
  // The day's best under the caption, inside the pill: over the track it
  // would not read.
  const engine::TextMesh& caption = *dailyParts.caption;
  auto& dailyBest =
      kit.Caption(caption.transform().parent()->gameObject(), "DailyBest",
                  {caption.transform().localPosition().x, -daily.size.y * 0.2f,
                   caption.transform().localPosition().z},
                  caption.characterSize, "", Transparent(style.textDim), caption.maxWidth, 1);
  dailyBest.gameObject().AddComponent<engine::ui::FadeWith>().sprite = dailyParts.background;
  gc.dailyBestText = &dailyBest;

  gc.mainMenuSprites = {parts.leaderboardButton, parts.achievementsButton,
                        parts.rateButton,        parts.settingsButton,
                        parts.titleUnderline,    parts.shopButton /* 5 */};
  gc.facebookBtn = likeParts.root;
  gc.facebookBtnSprite = parts.likeButton;
}

void BuildGemCounter(GameController& gc, GameObject& camera) {
  const Kit& kit = ScreensKit();
  GameObject& corner = Node(camera, "GemCountCorner", {0, 0, 1});
  auto& anchor = corner.AddComponent<AnchorToPosition>();
  anchor.anchorLeft = false;
  anchor.anchorTop = true;
  GameObject& offset = Node(corner, "GemCountOffset", {-0.11f, -0.10f, 0});
  GameObject& counter = Node(offset, "GemCount", {0, 0.22f, 0});
  gc.gemCountGO = &counter;
  // One unit from the camera, a third of the screens' sizes.
  const float size = kit.Units(kit.style().body) / kUiDepth * 1.2f;
  engine::TextMesh& gem = kit.IconGlyph(counter, "GemIcon", {0.078f, 0.002f, 0}, Icon::Gem,
                                        size * 1.15f, kit.style().accent);
  gem.outlineColor[3] = 255;
  for (int i = 0; i < 3; ++i) gem.outlineColor[i] = 0;
  gc.gemCountText =
      &kit.Caption(counter, "GemCountText", {0, 0, 0}, size, "0 X", kit.style().text, 0.125f, 1);
}

// The score screen by its parts. The controller's arrays, whose indices
// ShowScoreScreen relies on, are filled from these in one place (the end of
// BuildScoreScreen), where each text is listed beside the panel it sits on.
struct ScoreScreenParts {
  engine::SpriteRenderer *pointsPanel, *bestPanel, *headerStrip, *serviceTray;
  engine::SpriteRenderer *replayButton, *shareButton, *leaderboardButton, *rateButton,
      *achievementsButton, *videoButton;
  engine::SpriteRenderer *scoreBadge, *bestBadge;  // round badges with an icon
  engine::TextMesh *scoreCaption, *pointsLabel;    // on pointsPanel
  engine::TextMesh *bestCaption, *bestLabel;       // on bestPanel
  engine::TextMesh *replayCaption, *shareCaption, *rateCaption, *videoCaption;  // on their buttons
  engine::TextMesh* newBestLabel;
};

void BuildScoreScreen(engine::Localization& words, GameController& gc, GameObject& camera,
                      AdScript& ads) {
  const Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  const Measures m = Measure(kit);
  GameObject& screen = Node(camera, "ScoreScreen", {0, 0, kUiDepth});
  gc.mainScoreScreen = &screen;
  // Normal and highlight: navy with white, ruby with pale gold. Each text
  // also reads on the other background, as it must while the screen fades
  // out (every background turns normal, the texts keep their colours).
  gc.buttonColors = {style.panel, style.primary};
  gc.textColors = {style.text, style.textOnPrimary};
  ScoreScreenParts s{};

  auto panel = [&](const char* name, Vector3 at, Vector3 size, float radius) {
    auto& p =
        kit.Panel(screen, name, at + Vector3{0, 0, 0.01f}, size, Transparent(style.panel), radius);
    return &p;
  };
  // A text on a panel, placed relative to the panel's centre.
  auto textOn = [&](engine::SpriteRenderer& on, const char* name, Vector3 offset, float size,
                    std::string text, float maxWidth) {
    return &kit.Caption(on.gameObject(), name, offset + Vector3{0, 0, -0.005f}, size,
                        std::move(text), Transparent(style.text), maxWidth, 1);
  };
  // A round badge in the highlight colour with an icon that follows it.
  auto badge = [&](const char* name, Vector3 at, float size, Icon icon) {
    auto* b = panel(name, at - Vector3{0, 0, 0.006f}, {size, size, 0}, size / 2);
    auto& glyph = kit.IconGlyph(b->gameObject(), "Icon", {0, 0, -0.004f}, icon, size * 0.62f,
                                Transparent(style.textOnPrimary));
    glyph.gameObject().AddComponent<engine::ui::FadeWith>().sprite = b;
    return b;
  };

  s.headerStrip = panel("HeaderStrip", {0, 1.50f, 0}, {0.9f, 0.018f, 0}, 0.009f);
  s.pointsPanel = panel("PointsPanel", {0, 0.80f, 0}, {1.70f, 0.64f, 0}, m.radius * 1.5f);
  s.bestPanel = panel("BestPanel", {0, 0.28f, 0}, {1.70f, 0.30f, 0}, m.radius * 1.5f);
  s.scoreBadge = badge("ScoreBadge", {-0.64f, 0.80f, 0}, 0.22f, Icon::Rate);
  s.bestBadge = badge("BestBadge", {-0.64f, 0.28f, 0}, 0.18f, Icon::Achievements);

  s.scoreCaption = textOn(*s.pointsPanel, "ScoreCaption", {0, 0.205f, 0}, m.caption * 1.15f,
                          words.Get("SCORE"), 1.0f);
  s.pointsLabel =
      textOn(*s.pointsPanel, "ScorePoints", {0, -0.055f, 0}, m.display * 1.15f, "0", 1.0f);
  s.pointsLabel->font = &kit.displayFont();
  s.bestCaption =
      textOn(*s.bestPanel, "BestCaption", {0, 0.06f, 0}, m.caption, words.Get("BEST"), 1.0f);
  s.bestLabel = textOn(*s.bestPanel, "BestPoints", {0, -0.055f, 0}, m.body * 1.1f, "0", 1.0f);
  s.bestLabel->font = &kit.displayFont();
  s.newBestLabel = &kit.Caption(screen, "NewBest", {0, 1.30f, 0}, m.heading, words.Get("NEW BEST"),
                                Transparent(style.accent), 1.8f, 1);
  s.newBestLabel->font = &kit.displayFont();
  s.newBestLabel->gameObject().SetActive(false);

  // The buttons: REPLAY the loud one, then the video offer, then the four
  // services as equal pills on a tray.
  struct ScreenButton {
    const char* name;
    Icon icon;
    const char* term;
    Vector3 at, size;
    bool primary;
    std::function<void()> press;
    engine::SpriteRenderer** background;
    engine::TextMesh** caption;  // a text of the screen's, or null: it follows
  };
  const Vector3 service{0.84f, m.button * 0.86f, 0};
  const float column = 0.445f;
  const float row1 = -1.06f, row2 = -1.32f;
  s.serviceTray = panel("ServiceTray", {0, (row1 + row2) / 2, 0.004f},
                        {1.84f, row1 - row2 + service.y + 0.09f, 0}, m.radius * 1.5f);
  const ScreenButton buttons[] = {
      {"ReplayButton",
       Icon::Replay,
       "REPLAY",
       {0, -0.27f, 0},
       {1.36f, m.button * 1.2f, 0},
       true,
       [&gc] { gc.ResetGame(); },
       &s.replayButton,
       &s.replayCaption},
      {"ShareButton",
       Icon::Share,
       "SHARE",
       {-column, row1, 0},
       service,
       false,
       [&gc] { gc.ShareScore(); },
       &s.shareButton,
       &s.shareCaption},
      {"ScoreLeaderboardButton",
       Icon::Leaderboard,
       "LEADERBOARD",
       {column, row1, 0},
       service,
       false,
       [&gc] { gc.ShowLeaderboards(); },
       &s.leaderboardButton,
       nullptr},
      {"ScoreRateButton",
       Icon::Rate,
       "RATE",
       {-column, row2, 0},
       service,
       false,
       [&gc] { gc.RateBtn(); },
       &s.rateButton,
       &s.rateCaption},
      {"ScoreAchievementsButton",
       Icon::Achievements,
       "ACHIEVEMENTS",
       {column, row2, 0},
       service,
       false,
       [&gc] { gc.ShowAchievements(); },
       &s.achievementsButton,
       nullptr},
  };
  for (const ScreenButton& b : buttons) {
    ButtonSpec spec;
    spec.name = b.name;
    spec.at = b.at - Vector3{0, 0, 0.01f};
    spec.size = b.size;
    spec.radius = b.primary ? b.size.y * 0.3f : b.size.y / 2;
    spec.look = b.primary ? kit.Primary() : kit.Secondary();
    spec.hasIcon = true;
    spec.icon = b.icon;
    spec.place = IconPlace::Left;
    spec.iconSize = b.size.y * (b.primary ? 0.5f : 0.58f);
    spec.caption = words.Get(b.term);
    spec.captionSize = b.primary ? m.heading * 0.95f : m.caption;
    spec.captionLines = b.primary ? 1 : 2;
    spec.captionFollows = b.caption == nullptr;
    auto parts = MakeButton(screen, spec, b.press);
    *b.background = parts.background;
    if (b.caption) *b.caption = parts.caption;
    gc.buttonTransforms.push_back(parts.root);
  }

  // The video button slides in from the right: its holder stretches x so
  // that local x 1 lies off screen and 0.25 at the middle; the button
  // undoes the stretch for what it shows.
  constexpr float kStretch = 2.4f;
  GameObject& holder = Node(screen, "VideoHolder", {-0.25f * kStretch, -0.64f, -0.01f});
  holder.transform().SetLocalScale({kStretch, 1, 1});
  ButtonSpec video;
  video.name = "VideoButton";
  video.at = {1, 0, 0};
  video.size = {1.36f, m.button * 0.9f, 0};
  video.radius = video.size.y / 2;
  video.look = kit.Secondary();
  video.look.border = style.accent;
  video.hasIcon = true;
  video.icon = Icon::Video;
  video.place = IconPlace::Left;
  video.iconSize = video.size.y * 0.6f;
  video.caption = words.Get("FREE GEMS");
  video.captionSize = m.caption;
  video.captionFollows = false;
  auto videoParts = MakeButton(holder, video, [&ads] { ads.ShowVideoAdForCoins(); });
  videoParts.root->transform().SetLocalScale({1 / kStretch, 1, 1});
  videoParts.icon->color = Transparent(style.accent);
  s.videoButton = videoParts.background;
  s.videoCaption = videoParts.caption;
  gc.buttonTransforms.push_back(videoParts.root);
  videoParts.root->SetActive(false);
  gc.videoAdButton = videoParts.root;

  // The world behind the screen dims as the screen fades in, and back.
  kit.Scrim(screen, "Scrim", {0, 0, 0.1f}, *s.pointsPanel);

  // Backgrounds 0-2 and texts 1-4 take the highlight colours on a new best;
  // backgrounds 9-11 and text 7 always have them. Every text reads on both
  // colours, so any pairing is legible; the pairs below are the ones shown.
  gc.scoreScreenBGs = {
      s.pointsPanel,        s.bestPanel,         s.headerStrip,  // 0-2
      s.shareButton,        s.leaderboardButton, s.rateButton,   // 3-5
      s.achievementsButton, s.videoButton,       s.serviceTray,  // 6-8
      s.replayButton,       s.scoreBadge,        s.bestBadge,    // 9-11
  };
  gc.scoreScreenTextMeshes = {
      s.videoCaption,                  // 0, on videoButton (7)
      s.scoreCaption,  s.pointsLabel,  // 1-2, on pointsPanel (0)
      s.bestCaption,   s.bestLabel,    // 3-4, on bestPanel (1)
      s.shareCaption,  s.rateCaption,  // 5-6, on shareButton (3) and rateButton (5)
      s.replayCaption,                 // 7, on replayButton (9)
  };
  gc.scoreScreenPoints = s.pointsLabel;
  gc.scoreScreenHighScore = s.bestLabel;
  gc.newHighscore = s.newBestLabel;
  for (auto& button : gc.buttonTransforms)
    button->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  screen.SetActive(false);
}

GameObject& BuildTutorialContainer(Scene& scene, engine::Localization& words) {
  const Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  const Measures m = Measure(kit);
  GameObject& container = scene.CreateObject("TutorialContainer");
  container.SetTag(tags::kTutorialContainer);

  // The stop: a hand taps beside the ball, never on it, and a ring spreads
  // from its fingertip at each tap.
  GameObject& stop = Node(container, "Tutorial1", {0, 0, kUiDepth});
  stop.SetTag(tags::kTutorial1);
  const Vector3 tapPoint{0.5f, -0.76f, 0};
  GameObject& finger = Node(stop, "Finger", tapPoint);
  const float handSize = 0.42f;
  engine::TextMesh& hand =
      kit.IconGlyph(finger, "Hand", {0.02f, -0.16f, -0.01f}, Icon::Hand, handSize, style.text);
  hand.outlineColor[3] = 255;
  for (int i = 0; i < 3; ++i) hand.outlineColor[i] = 0;
  hand.sortingOrder = 2;
  auto& shine = kit.Panel(stop, "FingerShine", tapPoint + Vector3{0, 0, 0.005f}, {0.07f, 0.07f, 0},
                          Transparent(style.accent), 0.035f, 1);
  engine::TextMesh& ring = kit.IconGlyph(shine.gameObject(), "TapRing", {0, 0, -0.001f}, Icon::Ring,
                                         0.2f, Transparent(style.accent));
  ring.sortingOrder = 1;
  ring.gameObject().AddComponent<TapRing>().shine = &shine;

  GameObject& round = Node(container, "Tutorial2", {0, 0, kUiDepth});
  round.SetTag(tags::kTutorial2);
  auto& hintPanel =
      kit.Panel(round, "TutorialHintPanel", {0, 1.05f, 0.005f}, {1.8f, 0.34f, 0},
                Color{style.panel.r, style.panel.g, style.panel.b, 0.9f}, m.radius * 1.5f);
  kit.Caption(hintPanel.gameObject(), "TutorialHint", {0, 0, -0.005f}, m.body,
              words.Get("TUTORIAL TAP"), style.text, 1.65f, 2);

  ButtonSpec end;
  end.name = "TutorialEndButton";
  end.at = {0, -1.42f, 0};
  end.size = {1.3f, m.button * 1.1f, 0};
  end.radius = end.size.y * 0.3f;
  end.look = kit.Primary();
  end.hasIcon = true;
  end.icon = Icon::Check;
  end.place = IconPlace::Left;
  end.iconSize = end.size.y * 0.55f;
  end.caption = words.Get("TUTORIAL DONE");
  end.captionSize = m.heading * 0.85f;
  end.captionLines = 1;
  end.hidden = false;
  auto endParts = MakeButton(round, end, nullptr);

  auto& tutorial = stop.AddComponent<Tutorial>();
  tutorial.finger = &finger;
  tutorial.fingerShine = &shine;
  tutorial.button = endParts.control;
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
  DefineShopTemplates(assets, gc);
  GameObject& promotion = scene.CreateObject("BrindlexPromotionController");
  promotion.AddComponent<BrindlexPromotionController>();
}

}  // namespace game
