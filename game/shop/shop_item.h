// ShopItem: one tile of a shop catalogue. It shows a small ball on a small
// floor block, with a price and a lock while the item is locked, or the
// social label for the two items a visit to the publisher's page unlocks.
// A tap on it buys a locked item or equips an owned one; a touch that lasts
// longer than a tap (the player scrolling the list) does neither.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
class ScrollArea;
}

namespace game {

class ShopScript;

class ShopItem : public engine::Component {
 public:
  // The labels of the two social items, as the catalogue names them.
  static constexpr const char* kLikeLabel = "LIKE\nBRINDLEX!";
  static constexpr const char* kFollowLabel = "FOLLOW\nBRINDLEX!";
  // How soon after its touch-down a press must complete to count, game seconds.
  static constexpr float kTapWindowSeconds = 0.15f;

  int number = 0;
  int purchaseStatus = 0;  // 0 locked, 1 owned, as this tile knows it
  int price = 0;
  bool showingBallStore = true;
  bool justTouched = false;
  engine::Ref<ShopScript> shopC;
  engine::ObjectRef ball, floor, texturedBall;
  engine::ObjectRef gemIcon;
  engine::Ref<engine::TextMesh> priceText;
  engine::ObjectRef lockGO;
  std::vector<engine::Ref<engine::SpriteRenderer>> bgSprites;
  engine::Color bgSpriteColors[2]{};  // by status: [0] locked, [1] owned
  engine::ObjectRef facebookStuff;
  // The social label: which social item this is (a label above, or empty),
  // and the text shown for it in the player's language.
  std::string facebookString;
  engine::Ref<engine::TextMesh> facebookText;
  engine::ObjectRef facebookIcon, twitterIcon;

  void Awake() override;
  void Setup(int number, int status, int price, engine::Color ballColor,
             std::shared_ptr<engine::Material> ballMat, const engine::Texture* ballTexture,
             bool showingBallShop, engine::Color floorColor, engine::Color floorOutlineColor,
             std::shared_ptr<engine::Material> floorMat, const std::string& facebookString);
  void SetActive();
  void SetInactive();
  void TouchedItem();
  void PressedItem();

 private:
  engine::Sequence JustTouchedCoroutine();
};

// The tile's press, as its touch control should run it: through the list's
// quick-tap rule, so a touch that began outside the list's visible frame (a
// tile scrolled under the tabs) or that dragged the list buys nothing.
std::function<void()> TilePress(engine::ScrollArea& area, ShopItem& item);

}  // namespace game
