#include "game/scene/watch_scene.h"

#include "engine/ui/kit.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/ui_palette.h"
#include "game/screens/anchor_to_position.h"
#include "game/settings/sound_controller.h"

namespace game {

using engine::GameObject;
using engine::ui::ButtonSpec;
using engine::ui::Icon;
using engine::ui::IconPlace;

namespace {
void ShowOnScoreScreen(GameObject* button, bool show, bool scoreUp) {
  if (!button) return;
  if (button->activeSelf() != show) button->SetActive(show);
  // Touchable with the screen's own buttons: from its fade-in to its fade-out.
  if (auto* box = button->GetComponent<engine::BoxCollider>()) {
    if (box->enabled() != scoreUp) box->SetEnabled(scoreUp);
  }
}
}  // namespace

void WatchOffer::Update() {
  const bool scoreUp = gameC && gameC->scoreScreenShown();
  ShowOnScoreScreen(shareButton.get(), kept[0] && onShare, scoreUp);
  for (size_t i = 0; i < kept.size(); ++i) {
    const bool show = kept[i] && onWatch;
    ShowOnScoreScreen(scoreButtons[i].get(), show, scoreUp);
    if (GameObject* b = menuButtons[i].get()) {
      if (b->activeSelf() != show) b->SetActive(show);
    }
  }
}

void WatchOffer::WatchBtn(WatchChoice choice) {
  if (gameC && gameC->soundC) gameC->soundC->PlaySound("button");
  if (onWatch && kept[static_cast<size_t>(choice)]) onWatch(choice);
}

void WatchOffer::ShareReplayBtn() {
  if (gameC && gameC->soundC) gameC->soundC->PlaySound("button");
  if (onShare && kept[0]) onShare();
}

namespace {

// A raised secondary look, so the button reads on the panel it sits on.
engine::ui::ButtonLook RaisedLook(const engine::ui::Kit& kit) {
  engine::ui::ButtonLook look = kit.Secondary();
  look.fill = kit.style().panelRaised;
  return look;
}

engine::ui::ButtonParts WatchButton(GameObject& parent, const ButtonSpec& spec,
                                    engine::SpriteRenderer& fadeWith, WatchOffer& offer,
                                    WatchChoice choice) {
  auto parts = ScreensKit().Button(parent, spec, layers::kUi, 0.05f,
                                   [&offer, choice] { offer.WatchBtn(choice); });
  parts.background->gameObject().AddComponent<engine::ui::FadeWith>().sprite = &fadeWith;
  parts.root->SetActive(false);
  return parts;
}

// A one-line pill with its icon at the left; `height` is a share of the
// style's button height, `icon` a share of the pill's.
ButtonSpec Pill(const engine::ui::Kit& kit, const char* name, Vector3 at, float width, float height,
                Icon icon, float iconShare, std::string caption) {
  ButtonSpec spec;
  spec.name = name;
  spec.at = at;
  spec.size = {width, kit.Units(kit.style().buttonHeight) * height, 0};
  spec.radius = spec.size.y / 2;
  spec.look = RaisedLook(kit);
  spec.hasIcon = true;
  spec.icon = icon;
  spec.place = IconPlace::Left;
  spec.iconSize = spec.size.y * iconShare;
  spec.caption = std::move(caption);
  spec.captionSize = kit.Units(kit.style().caption);
  spec.captionLines = 1;
  return spec;
}

}  // namespace

WatchOffer& BuildWatchButtons(engine::Engine& engine, GameController& gc) {
  const engine::ui::Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  engine::Localization& words = engine.localization();
  auto& offer = gc.gameObject().AddComponent<WatchOffer>();
  offer.gameC = &gc;

  // The score screen: beside the points the round just played, beside the
  // best the best one, each on the right of its panel.
  if (gc.scoreScreenBGs.size() > 1 && gc.scoreScreenBGs[0] && gc.scoreScreenBGs[1]) {
    engine::SpriteRenderer* panels[] = {gc.scoreScreenBGs[0].get(), gc.scoreScreenBGs[1].get()};
    const char* names[] = {kWatchLastButton, kWatchBestButton};
    const float heights[] = {0.36f, 0.25f};
    for (size_t i = 0; i < 2; ++i) {
      ButtonSpec spec;
      spec.name = names[i];
      spec.at = {0.60f, 0, -0.006f};
      spec.size = {0.44f, heights[i], 0};
      spec.radius = kit.Units(style.cornerRadius);
      spec.look = RaisedLook(kit);
      spec.hasIcon = true;
      spec.icon = Icon::Play;
      spec.place = IconPlace::Above;
      spec.iconSize = i == 0 ? 0.15f : 0.09f;
      spec.caption = words.Get("WATCH");
      spec.captionSize = kit.Units(style.caption);
      spec.captionLines = 1;
      auto parts = WatchButton(panels[i]->gameObject(), spec, *panels[i], offer,
                               static_cast<WatchChoice>(i));
      offer.scoreButtons[i] = parts.root;
    }
  }

  // Under the services' tray: the last round as a link.
  if (gc.mainScoreScreen && gc.scoreScreenBGs.size() > 8 && gc.scoreScreenBGs[8]) {
    const ButtonSpec spec = Pill(kit, kShareReplayButton, {0, -1.615f, -0.01f}, 1.2f, 0.66f,
                                 Icon::Share, 0.6f, words.Get("SHARE REPLAY"));
    auto parts = ScreensKit().Button(*gc.mainScoreScreen, spec, layers::kUi, 0.05f,
                                     [&offer] { offer.ShareReplayBtn(); });
    parts.background->gameObject().AddComponent<engine::ui::FadeWith>().sprite =
        gc.scoreScreenBGs[8].get();
    parts.root->SetActive(false);
    offer.shareButton = parts.root;
  }

  // The main menu: one row between the best score and the tap prompt, in one
  // place; the middle of the screen is where a round is started.
  if (gc.mainMenuScreen && !gc.mainMenuSprites.empty() && gc.mainMenuSprites[0]) {
    const char* names[] = {kMenuWatchLastButton, kMenuWatchBestButton};
    const char* terms[] = {"WATCH REPLAY", "WATCH BEST"};
    const float column = 0.46f;
    for (size_t i = 0; i < 2; ++i) {
      const ButtonSpec spec = Pill(kit, names[i], {i == 0 ? -column : column, 0.49f, 0}, 0.86f,
                                   0.64f, Icon::Play, 0.58f, words.Get(terms[i]));
      auto parts = WatchButton(*gc.mainMenuScreen, spec, *gc.mainMenuSprites[0], offer,
                               static_cast<WatchChoice>(i));
      offer.menuButtons[i] = parts.root;
    }
  }
  return offer;
}

void BuildReplayBadge(engine::Engine& engine) {
  engine::Camera* camera = engine.mainCamera();
  if (!camera) return;
  const engine::ui::Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  // Pinned to the top left corner one unit from the camera. The watched
  // world's purse is not the player's, so its counter goes.
  // The like button's corner is the badge's; a watched round never taps it.
  if (engine::GameObject* gems = engine.scene().Find("GemCountCorner")) gems->SetActive(false);
  if (engine::GameObject* like = engine.scene().Find("LikeButton")) engine.scene().Destroy(*like);
  GameObject& corner = engine::ui::Node(camera->gameObject(), "ReplayBadgeCorner", {0, 0, 1});
  auto& anchor = corner.AddComponent<AnchorToPosition>();
  anchor.anchorLeft = anchor.anchorTop = true;
  const float unit = 1 / kUiDepth;  // the screens' sizes on this nearer plane
  ButtonSpec spec;
  spec.name = kReplayBadge;
  spec.size = {0.62f * unit, kit.Units(style.caption) * 1.9f * unit, 0};
  spec.at = {spec.size.x / 2 + 0.06f, -spec.size.y / 2 - 0.06f, 0};
  spec.radius = spec.size.y / 2;
  spec.look = kit.Primary();
  spec.hasIcon = true;
  spec.icon = Icon::Play;
  spec.place = IconPlace::Left;
  spec.iconSize = spec.size.y * 0.6f;
  spec.caption = engine.localization().Get("REPLAY BADGE");
  spec.captionSize = kit.Units(style.caption) * unit;
  spec.captionLines = 1;
  spec.hidden = false;
  auto parts = kit.Button(corner, spec, layers::kUi, 0.05f * unit, nullptr);
  // Only a mark: a tap anywhere ends the watch, this one too.
  parts.root->GetComponent<engine::BoxCollider>()->SetEnabled(false);
}

}  // namespace game
