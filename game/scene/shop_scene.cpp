#include "game/scene/shop_scene.h"

#include <cmath>

#include "engine/input/scroll_area.h"
#include "engine/ui/kit.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/game_scene.h"
#include "game/scene/ui_palette.h"
#include "game/shop/seen_round.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_script.h"

namespace game {

using engine::GameObject;
using engine::Scene;
using engine::ui::ButtonSpec;
using engine::ui::Icon;
using engine::ui::IconPlace;
using engine::ui::Kit;
using engine::ui::Node;

namespace {

// The screen's layout on the screens' plane, for the view the camera has
// now: the shop is built anew each time it opens, so it fits the screen of
// that moment.
struct Layout {
  float halfWidth, halfHeight;
  float margin = 0.06f;
  float barY;                       // the back button, the title and the gem counter
  float previewTop, previewBottom;  // the large preview's panel
  float tabsY, tabHeight;
  float listTop, listBottom;
  float listScale;  // world units per unit of the list
};

constexpr float kTileWidth = 2.08f, kTileHeight = 1.58f;  // list units, within a 2.2 × 1.7 cell

Layout Measure(engine::Engine& engine) {
  const Kit& kit = ScreensKit();
  Layout l{};
  const engine::Camera* camera = engine.mainCamera();
  const float fov = camera ? camera->fieldOfView : 60;
  const float w = static_cast<float>(engine.platform().screenWidth());
  const float h = static_cast<float>(engine.platform().screenHeight());
  const float aspect = w > 0 && h > 0 ? w / h : 9.0f / 16;
  l.halfHeight = kUiDepth * std::tan(fov * 0.5f * engine::kDegToRad);
  l.halfWidth = l.halfHeight * aspect;
  // The gem counter sits 0.18 below the top, one unit in front of the
  // camera scaled up to this plane (game/scene/screens_scene.cpp).
  l.barY = l.halfHeight - 0.18f;
  l.previewTop = l.halfHeight - 0.36f;
  l.previewBottom = l.previewTop - 0.74f;
  l.tabHeight = kit.Units(kit.style().buttonHeight) * 0.8f;
  l.tabsY = l.previewBottom - l.margin - l.tabHeight / 2;
  l.listTop = l.tabsY - l.tabHeight / 2 - l.margin;
  l.listBottom = -l.halfHeight + l.margin;
  l.listScale = (2 * l.halfWidth - 2 * l.margin) / (4 * ShopScript::kColumnX);
  return l;
}

ButtonSpec Spec(const char* name, Vector3 at, Vector3 size, std::string caption,
                float captionSize) {
  ButtonSpec spec;
  spec.name = name;
  spec.at = at;
  spec.size = size;
  spec.radius = size.y / 2;
  spec.look = ScreensKit().Secondary();
  spec.caption = std::move(caption);
  spec.captionSize = captionSize;
  spec.captionLines = 1;
  spec.hidden = false;
  return spec;
}

GameObject& BuildShop(Scene& scene, GameController& gc, const engine::Template& tile) {
  const Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  engine::Localization& words = scene.engine().localization();
  const Layout l = Measure(scene.engine());
  const float caption = kit.Units(style.caption), heading = kit.Units(style.heading);

  GameObject& root = scene.CreateObject("Shop");
  root.SetTag(tags::kShop);
  auto& shop = root.AddComponent<ShopScript>();
  shop.shopItem = &tile;
  GameObject& plane = Node(root, "ShopPlane", Vector3{0, 0, kUiDepth} - kSideScreenPlace);

  // The shop's own ball and floor looks: the previews show them and every
  // tile gets a copy.
  shop.gameBallMat = gc.ballMat;
  shop.ballMat = std::make_shared<engine::Material>(gc.ballMat ? *gc.ballMat : engine::Material{});
  shop.ballMat->name = "ShopBall";
  // The round's rim follows the floor; here a thin one in the border's
  // colour keeps a dark ball apart from the dark panels.
  shop.ballMat->SetFloat("_Outline", 0.008f);
  shop.ballMat->SetColor("_OutlineColor", style.border);
  shop.floorMat =
      std::make_shared<engine::Material>(gc.floorMat ? *gc.floorMat : engine::Material{});
  shop.floorMat->name = "ShopFloor";
  shop.floorMat->SetFloat("_Outline", 0.012f);  // a tile's block is small: a thin rim
  shop.previewOutline = 0.02f;
  shop.buttonColors = {style.panel, style.primary};

  // The top bar: back on the left, the title, the gem counter (the game's
  // own, at the top right) on the right.
  const float barHeight = kit.Units(style.buttonHeight) * 0.78f;
  ButtonSpec back = Spec("ShopBackButton", {-l.halfWidth + l.margin + 0.33f, l.barY, 0},
                         {0.66f, barHeight, 0}, words.Get("BACK"), caption);
  back.hasIcon = true;
  back.icon = Icon::Back;
  back.place = IconPlace::Left;
  back.iconSize = barHeight * 0.6f;
  auto backParts = kit.Button(plane, back, layers::kUi, 0.05f, [&shop] { shop.BackBtnPressed(); });
  engine::TextMesh& title = kit.Caption(plane, "ShopTitle", {0.02f, l.barY, 0}, heading,
                                        words.Get("SHOP"), style.text, 0.5f, 1);
  title.font = &kit.displayFont();

  // The large preview of what is equipped.
  const float panelWidth = 2 * l.halfWidth - 2 * l.margin;
  const float previewY = (l.previewTop + l.previewBottom) / 2;
  auto& previewPanel = kit.Panel(plane, "PreviewPanel", {0, previewY, 0.02f},
                                 {panelWidth, l.previewTop - l.previewBottom, 0}, style.panel,
                                 kit.Units(style.cornerRadius) * 1.5f);
  previewPanel.borderWidth = kit.Units(style.borderWidth);
  previewPanel.borderColor = style.border;
  kit.Caption(plane, "EquippedLabel", {0, l.previewTop - 0.085f, 0}, caption, words.Get("EQUIPPED"),
              style.textDim, panelWidth - 0.2f, 1);
  const float stageY = previewY - 0.07f;
  GameObject& previewBall = Node(plane, "PreviewBall", {0, stageY, -0.15f});
  // High above the view's axis a sphere is drawn stretched up and down;
  // squashed by the angle it is seen at, it reads as round.
  const float squash = std::cos(std::atan2(stageY, kUiDepth - 0.15f));
  previewBall.transform().SetLocalScale({0.36f, 0.36f * squash, 0.36f});
  previewBall.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, shop.ballMat);
  GameObject& previewTextured = Node(previewBall, "TexturedBall");
  previewTextured.transform().SetLocalScale({1.01f, 1.01f, 1.01f});
  auto texturedLook = std::make_shared<engine::Material>();
  texturedLook->name = "ShopTexturedBall";
  texturedLook->color = {1, 1, 1, 1};
  previewTextured.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, texturedLook);
  previewTextured.SetActive(false);
  GameObject& previewFloor = Node(plane, "PreviewFloor", {0, stageY, -0.15f});
  previewFloor.transform().SetLocalScale({0.52f, 0.08f, 0.26f});
  previewFloor.transform().SetLocalEulerAngles({14, 20, 0});
  previewFloor.AddComponent<engine::MeshRenderer>(engine::MeshKind::Box, shop.floorMat);
  previewFloor.SetActive(false);
  shop.previewBall = &previewBall;
  shop.previewFloor = &previewFloor;
  shop.texturedBall = &previewTextured;

  // The two tabs.
  const float tabWidth = (panelWidth - l.margin) / 2;
  auto tab = [&](const char* name, float x, const char* term, std::function<void()> press) {
    ButtonSpec spec =
        Spec(name, {x, l.tabsY, 0}, {tabWidth, l.tabHeight, 0}, words.Get(term), caption * 1.1f);
    return kit.Button(plane, spec, layers::kUi, 0.05f, std::move(press));
  };
  auto balls =
      tab("BallsTab", -(tabWidth + l.margin) / 2, "BALLS", [&shop] { shop.PressedBallsBtn(); });
  auto floors =
      tab("FloorsTab", (tabWidth + l.margin) / 2, "FLOORS", [&shop] { shop.PressedFloorsBtn(); });
  shop.ballsBtnBGs = {balls.background};
  shop.floorsBtnBGs = {floors.background};
  shop.buttonLabels = {balls.caption, floors.caption, backParts.caption};

  // The list: a frame in the list's units, scaled onto the plane.
  GameObject& list = Node(plane, "ShopList", {0, (l.listTop + l.listBottom) / 2, 0});
  list.transform().SetLocalScale({l.listScale, l.listScale, l.listScale});
  auto& area = list.AddComponent<engine::ScrollArea>();
  area.size = {4 * ShopScript::kColumnX, (l.listTop - l.listBottom) / l.listScale, 0};
  GameObject& content = Node(list, "ListContent");
  shop.listContent = &content;
  shop.scrollArea = &area;

  // The world behind dims while the shop is on screen.
  kit.Scrim(plane, "ShopScrim", {0, 0, 0.4f}, previewPanel);
  return root;
}

GameObject& BuildShopItem(Scene& scene) {
  const Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  const Layout l = Measure(scene.engine());
  // Type in the list's units, at the sizes the screens use.
  const float body = kit.Units(style.body) / l.listScale;
  const float caption = kit.Units(style.caption) / l.listScale;

  GameObject& root = scene.CreateObject("ShopItem");
  root.SetTag(tags::kShopItem);
  root.SetLayer(layers::kUi);
  auto& item = root.AddComponent<ShopItem>();
  const Vector3 centre{0, -ShopScript::kRowPitch / 2, 0};
  root.AddComponent<engine::BoxCollider>(centre, Vector3{kTileWidth, kTileHeight, 0.1f});
  auto& control = root.AddComponent<engine::TouchControl>();
  control.downName = "TouchedItem";
  control.pressName = "PressedItem";
  control.onTouchDown = [&item] { item.TouchedItem(); };
  if (auto* shopObject = scene.FindWithTag(tags::kShop)) {
    if (auto* shop = shopObject->GetComponent<ShopScript>(); shop && shop->scrollArea) {
      control.onPress = TilePress(*shop->scrollArea, item);
    }
  }
  GameObject& face = Node(root, "Face", centre);
  root.AddComponent<engine::ui::PressedLook>().face = &face;

  auto& panel = kit.Panel(face, "TileBackground", {0, 0, 0.05f}, {kTileWidth, kTileHeight, 0},
                          style.panel, 0.16f);
  panel.borderWidth = kit.Units(style.borderWidth) / l.listScale;
  panel.borderColor = style.border;
  item.bgSprites = {&panel};
  item.bgSpriteColors[0] = style.panel;
  item.bgSpriteColors[1] = style.panelRaised;

  // The small ball resting on its floor block, low on the tile. The lists
  // lie below the view's centre, where what stands out in front of a panel
  // is seen lower down: the texts go above it, where nothing covers them.
  GameObject& ball = Node(face, "Ball", {0, -0.06f, -0.2f});
  ball.transform().SetLocalScale({0.46f, 0.46f, 0.46f});
  ball.AddComponent<SeenRound>().size = 0.46f;
  ball.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere,
                                          std::make_shared<engine::Material>());
  GameObject& textured = Node(ball, "TexturedBall");
  textured.transform().SetLocalScale({1.01f, 1.01f, 1.01f});
  auto texturedLook = std::make_shared<engine::Material>();
  texturedLook->color = {1, 1, 1, 1};
  textured.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, texturedLook);
  textured.SetActive(false);
  GameObject& floor = Node(face, "Floor", {0, -0.36f, -0.17f});
  floor.transform().SetLocalScale({1.1f, 0.13f, 0.3f});
  floor.AddComponent<engine::MeshRenderer>(engine::MeshKind::Box,
                                           std::make_shared<engine::Material>());
  item.ball = &ball;
  item.floor = &floor;
  item.texturedBall = &textured;

  // Along the top: the lock on the left, the price with its gem or the
  // social label with its icon on the right.
  constexpr float kFront = -0.04f;
  const float topY = 0.5f;
  item.lockGO =
      &kit.IconGlyph(face, "Lock", {-0.74f, topY, kFront}, Icon::Lock, body * 1.1f, style.textDim)
           .gameObject();
  item.gemIcon =
      &kit.IconGlyph(face, "Gem", {0.2f, topY, kFront}, Icon::Gem, body * 1.1f, style.accent)
           .gameObject();
  item.priceText =
      &kit.Caption(face, "Price", {0.62f, topY, kFront}, body, "100", style.text, 0.6f, 1);
  GameObject& social = Node(face, "Social", {0, topY - 0.04f, kFront});
  item.facebookStuff = &social;
  item.facebookIcon =
      &kit.IconGlyph(social, "LikeIcon", {-0.42f, 0, 0}, Icon::Like, body, style.accent)
           .gameObject();
  item.twitterIcon =
      &kit.IconGlyph(social, "FollowIcon", {-0.42f, 0, 0}, Icon::Follow, body, style.accent)
           .gameObject();
  item.facebookText =
      &kit.Caption(social, "SocialLabel", {0.34f, 0, 0}, caption, "", style.text, 1.05f, 2);
  // The tile is tilted, so its lower half lies behind its centre: its texts
  // draw over its background by order, not by distance.
  for (engine::TextMesh* text :
       {item.lockGO->GetComponent<engine::TextMesh>(),
        item.gemIcon->GetComponent<engine::TextMesh>(), item.priceText.get(),
        item.facebookText.get(), item.facebookIcon->GetComponent<engine::TextMesh>(),
        item.twitterIcon->GetComponent<engine::TextMesh>()}) {
    text->sortingOrder = 1;
  }
  return root;
}

}  // namespace

void DefineShopTemplates(SceneAssets& assets, GameController& gc) {
  assets.shopItem = {"ShopItem", [](Scene& s) -> GameObject& { return BuildShopItem(s); }};
  assets.shop = {"Shop", [&assets, &gc](Scene& s) -> GameObject& {
                   return BuildShop(s, gc, assets.shopItem);
                 }};
  gc.shopPrefab = &assets.shop;
}

}  // namespace game
