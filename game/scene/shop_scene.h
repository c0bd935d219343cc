// The shop's templates as scene data: the screen (previews, tabs, back
// button and the scrolling list) and one tile of its grid.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;
struct SceneAssets;

// Defines assets.shop and assets.shopItem and hands the shop to `gc`.
void DefineShopTemplates(SceneAssets& assets, GameController& gc);

}  // namespace game
