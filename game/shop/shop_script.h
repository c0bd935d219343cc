// ShopScript: the shop screen's controller. On its first frame it loads
// the shop's stored state (item statuses, the purse, the equipped ball and
// floor) and lays out the ball catalogue; the tabs switch to the floors and
// back, rebuilding the grid of tiles each time. Buying and equipping happen
// here too and are stored at once.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/engine.h"

namespace engine {
class ScrollArea;
}

namespace game {

class GameController;
class ShopItem;
class SoundController;

class ShopScript : public engine::Component {
 public:
  // Grid of the list, in the list's own units: two columns, item 0 top left.
  static constexpr float kColumnX = 1.1f;
  static constexpr float kRowPitch = 1.7f;
  static constexpr float kTileTilt = -20;  // degrees about the tile's x axis
  static constexpr int kFirstTexturedBall = 24;
  static constexpr int kPrice = 100;
  static constexpr int kStoredLength = 200;

  std::vector<engine::Color> sphereColors;
  std::vector<const engine::Texture*> sphereTextures;
  std::vector<engine::Color> floorColors, floorOutlineColors;
  const engine::Template* shopItem = nullptr;
  engine::ObjectRef listContent;
  engine::Ref<engine::ScrollArea> scrollArea;
  std::vector<engine::Ref<ShopItem>> items;
  std::vector<int> itemStatusBall, itemStatusFloor;
  int gems = 0;
  engine::Ref<GameController> gameC;
  engine::Ref<SoundController> soundC;
  bool showingBallShop = true;
  std::vector<engine::Ref<engine::SpriteRenderer>> ballsBtnBGs, floorsBtnBGs;
  std::array<engine::Color, 2> buttonColors{};  // [0] the tab not selected, [1] the selected one
  std::vector<engine::Ref<engine::TextMesh>> buttonLabels;
  int activeBall = 0, activeFloor = 0;
  int unlockedItems = 0;
  std::shared_ptr<engine::Material> gameBallMat, ballMat, floorMat;
  engine::ObjectRef texturedBall;
  engine::ObjectRef previewBall, previewFloor;
  // The outline width of the large preview floor, in the renderer's units
  // (world units): it is much larger than a tile's block.
  float previewOutline = 0.02f;

  void Start() override;
  void PressedBallsBtn();
  void PressedFloorsBtn();
  void BackBtnPressed();
  void FacebookLike();
  void TwitterBrindlex();
  void PurchaseItem(int number, int price);
  void EquipBall(int number);
  void EquipFloor(int number);

  // The list's length for a catalogue of `count` items, so that the list
  // scrolled to its end shows the last row whole.
  static float ContentLength(size_t count);
  // A stored status array made fit for a catalogue of `count` items: padded
  // with locked items to the stored length (never shortened), every value
  // but 1 read as locked, and item 0 owned.
  static std::vector<int> FitStatuses(std::vector<int> stored, size_t count);

 private:
  void SetupItems();
  void DestroyItems();
  void ShowBallShop();
  void ShowFloorShop();
  void CheckUnlockedItems();
  void PlaySound(const char* name);
  // The stored index under `key`, or 0 when it lies outside `count` items.
  int StoredIndex(const char* key, size_t count) const;
  // The texture of ball `number`, or none.
  const engine::Texture* BallTexture(int number) const;
  void ShowTexturedPreview();
  void SetPreviewFloorMaterial();
};

}  // namespace game
