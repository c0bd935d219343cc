/*
 * Fills a shop tile from the values passed to Setup and turns touches on it into calls back to the
 * shop. A touch-down opens a short window through justTouched; a press completed inside it makes
 * PressedItem equip or buy, depending on purchaseStatus. Setup has to run first, because it
 * records the number, price and catalogue those calls rely on. The purse and the stored statuses
 * stay with the shop, which calls SetActive here when a purchase goes through.
 */
#include "game/shop/shop_item.h"

#include "engine/input/scroll_area.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/shop/shop_script.h"

namespace game {

void ShopItem::Awake() {
  if (auto* o = engine().scene().FindWithTag(tags::kShop)) shopC = o->GetComponent<ShopScript>();
}

void ShopItem::Setup(int itemNumber, int status, int itemPrice, Color ballColor,
                     std::shared_ptr<engine::Material> ballMat, const engine::Texture* ballTexture,
                     bool showingBallShop, Color floorColor, Color floorOutlineColor,
                     std::shared_ptr<engine::Material> floorMat, const std::string& label) {
  if (twitterIcon) twitterIcon->SetActive(false);
  if (facebookIcon) facebookIcon->SetActive(false);
  if (facebookStuff) facebookStuff->SetActive(false);
  showingBallStore = showingBallShop;
  if (ball) {
    if (auto* renderer = ball->GetComponent<engine::MeshRenderer>()) {
      renderer->material = std::move(ballMat);
      // The tint is written into the material just received, so the caller must pass a non-null
      // one that no other tile shares, or the colour would show there too.
      renderer->material->color = ballColor;
    }
  }
  if (floor) {
    if (auto* renderer = floor->GetComponent<engine::MeshRenderer>()) {
      renderer->material = std::move(floorMat);
      renderer->material->color = floorColor;
      renderer->material->SetColor("_OutlineColor", floorOutlineColor);
    }
  }
  // Anything but 0 is owned here; the shop reads values other than 0 and 1
  // as locked before they reach a tile.
  if (status != 0) {
    if (lockGO) lockGO->SetActive(false);
    if (gemIcon) gemIcon->SetActive(false);
    if (priceText) priceText->gameObject().SetActive(false);
  } else {
    if (priceText) priceText->text = std::to_string(itemPrice);
    if (lockGO) lockGO->SetActive(true);
    facebookString = label;
    if (facebookText) {
      engine::Localization& words = engine().localization();
      facebookText->text = label.empty()         ? std::string()
                           : label == kLikeLabel ? words.Get("LIKE TO UNLOCK")
                                                 : words.Get("FOLLOW TO UNLOCK");
    }
    if (!label.empty()) {
      // A non-empty label other than kLikeLabel is treated as the follow item.
      if (label == kLikeLabel) {
        if (facebookIcon) facebookIcon->SetActive(true);
      } else if (twitterIcon) {
        twitterIcon->SetActive(true);
      }
      if (facebookStuff) facebookStuff->SetActive(true);
      if (gemIcon) gemIcon->SetActive(false);
      if (priceText) priceText->gameObject().SetActive(false);
    }
  }
  number = itemNumber;
  for (auto& sprite : bgSprites) {
    if (sprite) sprite->color = bgSpriteColors[status != 0 ? 1 : 0];
  }
  // Setup only switches the textured ball on; without a texture its state is left as it was.
  if (ballTexture && texturedBall) {
    texturedBall->SetActive(true);
    if (auto* renderer = texturedBall->GetComponent<engine::MeshRenderer>()) {
      renderer->material->mainTexture = ballTexture;
    }
  }
  purchaseStatus = status;
  price = itemPrice;
}

// The shop calls this on the equipped tile after a rebuild and on a tile just bought. Setting
// purchaseStatus here makes the next tap equip rather than buy, without another Setup.
void ShopItem::SetActive() {
  if (gemIcon) gemIcon->SetActive(false);
  if (priceText) priceText->gameObject().SetActive(false);
  if (lockGO) lockGO->SetActive(false);
  purchaseStatus = 1;
  if (facebookStuff && facebookStuff->activeSelf()) facebookStuff->SetActive(false);
}

void ShopItem::SetInactive() { purchaseStatus = 1; }

void ShopItem::TouchedItem() {
  justTouched = true;
  StartSequence("JustTouchedCoroutine", JustTouchedCoroutine());
}

// A press 0.1 s after the touch-down still finds justTouched set; one at 0.2 s finds it cleared
// and does nothing.
engine::Sequence ShopItem::JustTouchedCoroutine() {
  co_await engine::Wait(kTapWindowSeconds);
  justTouched = false;
}

void ShopItem::PressedItem() {
  if (!justTouched || !shopC) return;
  if (purchaseStatus != 0) {
    SetActive();
    if (showingBallStore) {
      shopC->EquipBall(number);
    } else {
      shopC->EquipFloor(number);
    }
    return;
  }
  // Social items are set up with price 0, so PurchaseItem below passes its purse check and unlocks
  // the item right after the page call. Clearing the label keeps that call from being repeated.
  if (!facebookString.empty()) {
    if (shopC->gameC) {
      if (facebookString == kLikeLabel) {
        shopC->gameC->FacebookLike();
      } else {
        shopC->gameC->TwitterFollow();
      }
    }
    facebookString.clear();
    if (facebookText) facebookText->text.clear();
  }
  shopC->PurchaseItem(number, price);
}

// Holds Refs and tests both on each press, since the shop destroys its tiles when the catalogue
// changes. PressedItem still applies its own time window afterwards.
std::function<void()> TilePress(engine::ScrollArea& area, ShopItem& item) {
  // A tool's tap (a scripted "press NAME") is a tap wherever the tile is.
  return [area = engine::Ref<engine::ScrollArea>(&area), item = engine::Ref<ShopItem>(&item)] {
    if (!item || !area) return;
    if (item->engine().touchControls().tapping() || area->PressCounts()) item->PressedItem();
  };
}

}  // namespace game
