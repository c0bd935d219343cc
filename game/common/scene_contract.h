// The names the game and its scene agree on: tags and physics layers.
#pragma once

#include <cstdint>

namespace game {

namespace tags {
inline constexpr const char* kGameController = "GameController";
inline constexpr const char* kSoundController = "SoundController";
inline constexpr const char* kMainPool = "MainPool";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kFloor = "Floor";
inline constexpr const char* kFloorChild = "FloorChild";
inline constexpr const char* kGem = "Gem";
inline constexpr const char* kTutorial = "Tutorial";
inline constexpr const char* kTextLabel = "TextLabel";
inline constexpr const char* kTutorialContainer = "TutorialContainer";
inline constexpr const char* kTutorial1 = "Tutorial1";
inline constexpr const char* kTutorial2 = "Tutorial2";
inline constexpr const char* kShop = "Shop";
inline constexpr const char* kShopItem = "ShopItem";
}  // namespace tags

inline constexpr const char* kMainPoolName = "MainPool";

// Physics layers (bit numbers). Only pairs that a mask names are tested.
namespace layers {
inline constexpr uint32_t kDefault = 0;
inline constexpr uint32_t kBall = 1;
inline constexpr uint32_t kFloor = 2;      // block floor colliders
inline constexpr uint32_t kPickup = 3;     // gems and tutorial markers
inline constexpr uint32_t kTrackZone = 4;  // builder and remover volumes
inline constexpr uint32_t kUi = 5;         // touch controls
}  // namespace layers

}  // namespace game
