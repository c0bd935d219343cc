/*
 * Runs the shop from a pair of catalogues, balls and floors, whose colours it copies from the game
 * controller. Start loads and repairs the stored state, then builds the grid; a tab press destroys
 * the tiles and builds the other catalogue. A tile's tap comes back as PurchaseItem or an equip
 * call, which updates the preferences, the shared materials and the tile itself. showingBallShop
 * decides which status array and key a purchase touches, so it has to match the tiles on screen.
 */
#include "game/shop/shop_script.h"

#include <algorithm>

#include "engine/input/scroll_area.h"
#include "game/common/counters.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"
#include "game/settings/sound_controller.h"
#include "game/shop/shop_item.h"

namespace game {

namespace {

// The table must stay in ascending order of items, because CheckUnlockedItems stops at the first
// threshold not reached.
struct UnlockAchievement {
  int items;
  const char* name;
};
constexpr UnlockAchievement kUnlockAchievements[] = {
    {1, "plumo_unlock1"},   {5, "plumo_unlock5"},   {10, "plumo_unlock10"},
    {25, "plumo_unlock25"}, {50, "plumo_unlock50"},
};

// Below the last row: room for the tile's own depth and a margin, so the
// list scrolled to its end shows the last row whole above the frame's edge.
constexpr float kListEndMargin = 0.15f;

void TracePick(engine::Engine& engine, const char* event, bool ball, int item) {
  if (auto e = engine.trace().Event(event))
    e.Str("catalogue", ball ? "ball" : "floor").Int("item", item);
}

}  // namespace

// Two tiles share a row and an odd last tile still takes a whole one: 5 items give 3 rows, so 3 *
// 1.7 + 0.15 = 5.25.
float ShopScript::ContentLength(size_t count) {
  const size_t rows = (count + 1) / 2;
  return static_cast<float>(rows) * kRowPitch + kListEndMargin;
}

// Stored values {0, 2, 1} become {1, 0, 1} followed by zeros up to 200 entries, or up to count if
// that is larger. The length is at least kStoredLength, so writing stored[0] is valid even for an
// empty input, and SetupItems can index the result by catalogue position.
std::vector<int> ShopScript::FitStatuses(std::vector<int> stored, size_t count) {
  const size_t length = std::max({stored.size(), count, static_cast<size_t>(kStoredLength)});
  stored.resize(length, 0);
  for (int& status : stored) {
    if (status != 1) status = 0;
  }
  stored[0] = 1;
  return stored;
}

void ShopScript::PlaySound(const char* name) {
  if (soundC) soundC->PlaySound(name);
}

// With a count of 0 this still returns 0, so callers have to check that the catalogue is not empty
// before indexing with it.
int ShopScript::StoredIndex(const char* key, size_t count) const {
  const int index = engine().preferences().GetInt(key, 0);
  return index >= 0 && static_cast<size_t>(index) < count ? index : 0;
}

// Textures start at ball 24, so ball 24 uses entry 0 and ball 26 entry 2. Balls below that, or
// past the end of the list, get null and show their plain colour.
const engine::Texture* ShopScript::BallTexture(int number) const {
  if (number < kFirstTexturedBall) return nullptr;
  const size_t at = static_cast<size_t>(number - kFirstTexturedBall);
  return at < sphereTextures.size() ? sphereTextures[at] : nullptr;
}

void ShopScript::Start() {
  engine::Scene& scene = engine().scene();
  if (auto* o = scene.FindWithTag(tags::kGameController)) gameC = o->GetComponent<GameController>();
  if (auto* o = scene.FindWithTag(tags::kSoundController))
    soundC = o->GetComponent<SoundController>();
  if (gameC) {
    gameC->StartSequence("CheckChinese", gameC->CheckChinese());
    // Copied before the statuses are loaded, because FitStatuses and StoredIndex below depend on
    // the catalogue sizes.
    sphereColors = gameC->ballColors;
    sphereTextures = gameC->ballTextures;
    floorColors = gameC->floorColors;
    floorOutlineColors = gameC->floorOutlineColors;
  }

  engine::PreferenceStore& store = engine().preferences();
  itemStatusBall =
      FitStatuses(store.GetIntArray("StoreBallItems", 0, kStoredLength), sphereColors.size());
  itemStatusFloor =
      FitStatuses(store.GetIntArray("StoreFloorItems", 0, kStoredLength), floorColors.size());
  // The repaired arrays are written back at once, so the preferences agree with what the tiles
  // will show.
  store.SetIntArray("StoreBallItems", itemStatusBall);
  store.SetIntArray("StoreFloorItems", itemStatusFloor);

  gems = StoredCount(store, "GemCount");
  activeBall = StoredIndex("ActiveBall", sphereColors.size());
  activeFloor = StoredIndex("ActiveFloor", floorColors.size());

  if (ballMat && !sphereColors.empty()) ballMat->color = sphereColors[activeBall];
  ShowTexturedPreview();
  if (floorMat && !floorColors.empty()) floorMat->color = floorColors[activeFloor];

  for (auto& sprite : ballsBtnBGs) {
    if (sprite) sprite->color = buttonColors[1];
  }
  for (auto& label : buttonLabels) {
    if (label) label->color = {1, 1, 1, 1};
  }
  unlockedItems = StoredCount(store, "UnlockedItems");
  CheckUnlockedItems();
  if (previewBall) previewBall->SetActive(true);
  if (previewFloor) previewFloor->SetActive(false);
  // Building the floors first also gives the preview floor its material. ShowBallShop then
  // replaces those tiles and leaves the ball tab selected, so it has to come second.
  ShowFloorShop();
  ShowBallShop();
}

// Only switches the textured ball on. A caller moving from a textured ball to a plain one must
// hide it first, as EquipBall does.
void ShopScript::ShowTexturedPreview() {
  const engine::Texture* texture = BallTexture(activeBall);
  if (!texture || !texturedBall) return;
  texturedBall->SetActive(true);
  if (auto* renderer = texturedBall->GetComponent<engine::MeshRenderer>()) {
    renderer->material->mainTexture = texture;
  }
}

void ShopScript::ShowBallShop() {
  if (scrollArea) scrollArea->SetContentLength(ContentLength(sphereColors.size()));
  for (auto& sprite : ballsBtnBGs) {
    if (sprite) sprite->color = buttonColors[1];
  }
  for (auto& sprite : floorsBtnBGs) {
    if (sprite) sprite->color = buttonColors[0];
  }
  DestroyItems();
  // Read again from the preferences before the tiles are built, since SetupItems uses it to mark
  // the equipped tile. showingBallShop must also be set by then, because it selects the catalogue.
  activeBall = StoredIndex("ActiveBall", sphereColors.size());
  showingBallShop = true;
  SetupItems();
  if (previewBall) previewBall->SetActive(true);
  if (previewFloor) previewFloor->SetActive(false);
}

// Unlike ShowBallShop, this leaves the scroll length alone; PressedFloorsBtn sets it before
// calling here.
void ShopScript::ShowFloorShop() {
  for (auto& sprite : ballsBtnBGs) {
    if (sprite) sprite->color = buttonColors[0];
  }
  for (auto& sprite : floorsBtnBGs) {
    if (sprite) sprite->color = buttonColors[1];
  }
  DestroyItems();
  activeFloor = StoredIndex("ActiveFloor", floorColors.size());
  showingBallShop = false;
  SetupItems();
  if (previewBall) previewBall->SetActive(false);
  if (previewFloor) previewFloor->SetActive(true);
  SetPreviewFloorMaterial();
}

// The preview floor gets its own copy of the shop's floor material, with an
// outline sized for it.
void ShopScript::SetPreviewFloorMaterial() {
  if (!previewFloor || !floorMat) return;
  if (auto* renderer = previewFloor->GetComponent<engine::MeshRenderer>()) {
    // A copy keeps the larger outline off the shop's own floor material, from which the tiles are
    // made. It does not follow later changes to floorMat, so EquipFloor has to make a new one.
    renderer->material = std::make_shared<engine::Material>(*floorMat);
    renderer->material->SetFloat("_Outline", previewOutline);
  }
}

void ShopScript::DestroyItems() {
  // The new catalogue starts at its top, whatever position the old one was scrolled to.
  if (scrollArea) scrollArea->SetOffset(0);
  std::vector<engine::GameObject*> tiles;
  engine().scene().FindAllActiveWithTag(tags::kShopItem, tiles);
  // Switched off at once, so the old tiles neither show nor take a touch
  // in what is left of this frame.
  for (engine::GameObject* tile : tiles) {
    tile->SetActive(false);
    engine().scene().Destroy(*tile);
  }
  items.clear();
}

void ShopScript::SetupItems() {
  const size_t count = showingBallShop ? sphereColors.size() : floorColors.size();
  // Sized before the early return, so the index checks in the equip methods hold even when no
  // tiles can be built; the entries are then empty and get skipped.
  items.assign(count, {});
  if (!shopItem || !listContent) return;
  const Color noColor{1, 1, 1, 1};
  auto at = [](const std::vector<Color>& colors, size_t i, Color fallback) {
    return i < colors.size() ? colors[i] : fallback;
  };
  const size_t balls = sphereColors.size();
  for (size_t i = 0; i < count; ++i) {
    const int number = static_cast<int>(i);
    engine::GameObject& tile = engine().scene().Instantiate(*shopItem);
    tile.transform().SetParent(&listContent->transform(), false);
    tile.SetName((showingBallShop ? "BallItem" : "FloorItem") + std::to_string(i));
    auto* item = tile.GetComponent<ShopItem>();
    items[i] = item;
    // Even items go left and odd ones right, with rows running downwards: item 3 lands at x = 1.1,
    // y = -1.7.
    const float x = i % 2 == 0 ? -kColumnX : kColumnX;
    const float y = -kRowPitch * static_cast<float>(i / 2);
    tile.transform().SetLocalPosition({x, y, 0});
    tile.transform().SetLocalEulerAngles({kTileTilt, 0, 0});
    if (!item) continue;
    // Each tile needs its own copies, because Setup recolours the materials it is given; sharing
    // them would paint the whole grid in the last tile's colours.
    auto tileBall = std::make_shared<engine::Material>(ballMat ? *ballMat : engine::Material{});
    auto tileFloor = std::make_shared<engine::Material>(floorMat ? *floorMat : engine::Material{});
    if (showingBallShop) {
      // The last two balls are the social ones: with 30 balls, 28 is the follow item and 29 the
      // like item, both at price 0. The size test keeps balls - 2 from wrapping round on an
      // unsigned value.
      const bool social = balls >= 2 && i >= balls - 2;
      const char* label = !social          ? ""
                          : i == balls - 2 ? ShopItem::kFollowLabel
                                           : ShopItem::kLikeLabel;
      item->Setup(number, itemStatusBall[i], social ? 0 : kPrice, sphereColors[i],
                  std::move(tileBall), BallTexture(number), true,
                  at(floorColors, activeFloor, noColor),
                  at(floorOutlineColors, activeFloor, noColor), std::move(tileFloor), label);
    } else {
      // Floor tiles show the equipped ball on their own floor, while ball tiles above show their
      // own ball on the equipped floor.
      item->Setup(number, itemStatusFloor[i], kPrice, at(sphereColors, activeBall, noColor),
                  std::move(tileBall), nullptr, false, floorColors[i],
                  at(floorOutlineColors, i, noColor), std::move(tileFloor), "");
    }
  }
  const int equipped = showingBallShop ? activeBall : activeFloor;
  // The equipped item is shown as owned whatever its stored status says.
  if (static_cast<size_t>(equipped) < items.size() && items[equipped]) items[equipped]->SetActive();
}

void ShopScript::PressedBallsBtn() {
  PlaySound("button");
  if (!showingBallShop) ShowBallShop();
}

void ShopScript::PressedFloorsBtn() {
  // Without this the list would keep the ball catalogue's length, and the floors would scroll too
  // far or not far enough.
  if (scrollArea) scrollArea->SetContentLength(ContentLength(floorColors.size()));
  PlaySound("button");
  if (showingBallShop) ShowFloorShop();
}

void ShopScript::BackBtnPressed() {
  PlaySound("button");
  if (gameC) gameC->BackFromShop(unlockedItems);
}

void ShopScript::FacebookLike() {
  if (gameC) gameC->FacebookLike();
}

void ShopScript::TwitterBrindlex() {
  if (gameC) gameC->TwitterFollow();
}

// A price equal to the purse is accepted: 100 gems buy a 100-gem item and leave 0. Both refusals
// come before anything changes, so a failed purchase leaves the purse, count and statuses as they
// were. The tile learns of a success through the equip call at the end, which runs its SetActive.
void ShopScript::PurchaseItem(int number, int price) {
  if (gems < price) {
    PlaySound("error");
    return;
  }
  // A reference, not a copy: the write below has to reach the member array, from which the tiles
  // are built at the next tab change.
  std::vector<int>& statuses = showingBallShop ? itemStatusBall : itemStatusFloor;
  if (number < 0 || static_cast<size_t>(number) >= statuses.size()) return;
  if (auto e = engine().trace().Event("purchase")) {
    e.Str("catalogue", showingBallShop ? "ball" : "floor").Int("item", number).Int("price", price);
  }
  ++unlockedItems;
  CheckUnlockedItems();
  PlaySound("purchase");
  gems -= price;
  engine::PreferenceStore& store = engine().preferences();
  if (gameC) {
    SetText(engine(), gameC->gemCountText.get(), "gemCountText", std::to_string(gems) + " X");
    // The game controller keeps its own gem count, so it is updated together with the label and
    // the stored value.
    gameC->gemCount = gems;
  }
  store.SetInt("GemCount", gems);
  statuses[number] = 1;
  store.SetIntArray(showingBallShop ? "StoreBallItems" : "StoreFloorItems", statuses);
  if (showingBallShop) {
    EquipBall(number);
  } else {
    EquipFloor(number);
  }
}

// Does not check ownership; that is left to the caller. PurchaseItem has stored the new status by
// the time it calls this, and a tile calls it only when its status is not 0.
void ShopScript::EquipBall(int number) {
  if (number < 0 || static_cast<size_t>(number) >= sphereColors.size()) return;
  PlaySound("equip");
  // Hidden first because ShowTexturedPreview returns early for a plain ball, which would leave the
  // previous ball's texture on show. It is switched on again below if the new ball has one, so
  // activeBall must be updated in between.
  if (texturedBall) texturedBall->SetActive(false);
  if (static_cast<size_t>(number) < items.size() && items[number]) items[number]->SetActive();
  activeBall = number;
  engine::PreferenceStore& store = engine().preferences();
  store.SetInt("ActiveBall", activeBall);
  TracePick(engine(), "equip", true, number);
  const Color color = sphereColors[activeBall];
  if (gameBallMat) gameBallMat->color = color;
  if (ballMat) ballMat->color = color;
  ShowTexturedPreview();
  store.SetColor("ActiveBallColor", color);
  PlaySound("equip");
  // Called after the index, colour and materials are updated, so the controller sets itself up
  // with the new ball already in place.
  if (gameC) gameC->SetupVariables();
}

void ShopScript::EquipFloor(int number) {
  if (number < 0 || static_cast<size_t>(number) >= floorColors.size()) return;
  PlaySound("equip");
  if (static_cast<size_t>(number) < items.size() && items[number]) items[number]->SetActive();
  activeFloor = number;
  TracePick(engine(), "equip", false, number);
  if (floorMat) {
    floorMat->color = floorColors[number];
    if (static_cast<size_t>(number) < floorOutlineColors.size()) {
      floorMat->SetColor("_OutlineColor", floorOutlineColors[number]);
    }
  }
  // Has to follow the colour changes above, since it copies floorMat as it is now.
  SetPreviewFloorMaterial();
  engine::PreferenceStore& store = engine().preferences();
  store.SetColor("ActiveFloorColor", floorColors[activeFloor]);
  store.SetInt("ActiveFloor", activeFloor);
  PlaySound("equip");
}

// Runs at start and after each purchase, reporting again the thresholds already passed. With 12
// items it reports 1, 5 and 10, then stops at 25. The count is stored even when the services are
// not ready, so a later run can still report it.
void ShopScript::CheckUnlockedItems() {
  engine::GameServices& services = engine().services();
  if (services.IsInitialized() && unlockedItems >= 1) {
    for (const UnlockAchievement& a : kUnlockAchievements) {
      if (unlockedItems < a.items) break;
      services.UnlockAchievement(a.name);
    }
  }
  engine().preferences().SetInt("UnlockedItems", unlockedItems);
}

}  // namespace game
