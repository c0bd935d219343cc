// The shop's templates as scene data: the screen (previews, tabs, back
// button and the scrolling list) and one tile of its grid.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;
struct SceneAssets;

// Where the shop's root sits in the camera's frame once it has slid in;
// what it shows is built on the screens' plane in front of it.
inline constexpr engine::Vector3 kShopPlace{0, -3.184546f, 1.576948f};

// Defines assets.shop and assets.shopItem and hands the shop to `gc`.
void DefineShopTemplates(SceneAssets& assets, GameController& gc);

}  // namespace game
