// The shop's catalogues as scene data: every ball's colour and texture and
// every floor's colour and outline, handed to the controller.
#pragma once

namespace game {

class GameController;
struct SceneAssets;

// Fills the controller's ballColors, ballTextures, floorColors and
// floorOutlineColors; the textures live in `assets`.
void FillCatalogues(GameController& gc, SceneAssets& assets);

}  // namespace game
