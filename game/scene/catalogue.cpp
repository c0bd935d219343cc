// The shop's two catalogues: the balls (plain colours, then the textured
// looks) and the floors, which are also the round's colour themes.
#include "game/scene/catalogue.h"

#include "game/play/game_controller.h"
#include "game/scene/game_scene.h"

namespace game {

void FillCatalogues(GameController& gc, SceneAssets& assets) {
  // Floor themes: main colour and outline, chosen to read well in pairs.
  gc.floorColors = {
      {0.32f, 0.78f, 0.86f, 1}, {1.00f, 0.45f, 0.42f, 1}, {0.55f, 0.42f, 0.95f, 1},
      {0.42f, 0.88f, 0.62f, 1}, {1.00f, 0.80f, 0.25f, 1}, {0.35f, 0.60f, 1.00f, 1},
      {1.00f, 0.50f, 0.75f, 1}, {0.30f, 0.34f, 0.45f, 1}, {1.00f, 0.60f, 0.30f, 1},
      {0.70f, 0.90f, 0.30f, 1},
  };
  gc.floorOutlineColors = {
      {1.00f, 1.00f, 1.00f, 1}, {1.00f, 0.92f, 0.82f, 1}, {0.95f, 0.88f, 1.00f, 1},
      {0.10f, 0.35f, 0.25f, 1}, {0.45f, 0.25f, 0.05f, 1}, {0.90f, 0.95f, 1.00f, 1},
      {0.45f, 0.10f, 0.30f, 1}, {0.45f, 0.95f, 1.00f, 1}, {1.00f, 1.00f, 1.00f, 1},
      {0.20f, 0.30f, 0.05f, 1},
  };
  // 24 plain balls, then the textured ones.
  gc.ballColors = {
      {1.00f, 0.42f, 0.35f, 1},
      {1.00f, 1.00f, 1.00f, 1},
      {0.15f, 0.15f, 0.18f, 1},
      {1.00f, 0.80f, 0.20f, 1},
      {0.30f, 0.85f, 0.45f, 1},
      {0.25f, 0.55f, 1.00f, 1},
      {0.65f, 0.40f, 0.95f, 1},
      {1.00f, 0.45f, 0.75f, 1},
      {0.20f, 0.85f, 0.85f, 1},
      {1.00f, 0.60f, 0.20f, 1},
      {0.55f, 0.30f, 0.20f, 1},
      {0.75f, 0.75f, 0.80f, 1},
      {0.90f, 0.15f, 0.25f, 1},
      {0.10f, 0.40f, 0.30f, 1},
      {0.10f, 0.20f, 0.50f, 1},
      {0.95f, 0.90f, 0.60f, 1},
      {0.60f, 0.90f, 0.30f, 1},
      {0.40f, 0.10f, 0.40f, 1},
      {1.00f, 0.70f, 0.60f, 1},
      {0.50f, 0.70f, 0.90f, 1},
      {0.85f, 0.65f, 0.13f, 1},
      {0.30f, 0.30f, 0.35f, 1},
      {0.95f, 0.35f, 0.10f, 1},
      {0.70f, 1.00f, 0.90f, 1},
      {1, 1, 1, 1},
      {1, 1, 1, 1},
      {1, 1, 1, 1},
      {1, 1, 1, 1},
      {1, 1, 1, 1},
      {1, 1, 1, 1},
  };
  assets.ballTextures.clear();
  for (const char* name :
       {"ball_stripes", "ball_dots", "ball_checker", "ball_planet", "ball_smile", "ball_marble"}) {
    assets.ballTextures.push_back(engine::Texture{name});
  }
  gc.ballTextures.clear();
  for (const auto& texture : assets.ballTextures) gc.ballTextures.push_back(&texture);
}

}  // namespace game
