// The designer's scene, as code: the camera, the ball, the track's templates
// and trigger volumes, the controller and its companions.
#pragma once

#include <memory>
#include <vector>

#include "engine/engine.h"

namespace game {

class GameController;

// Templates and materials referenced by the scene; must outlive the engine's
// use of them (keep it beside the Engine, declared before it).
struct SceneAssets {
  std::shared_ptr<engine::Material> floorMaterial, ballMaterial, shadowMaterial, gemMaterial;
  engine::Template startBlock, smallBlock, normalBlock, gem, gemParticles, plusOne, landingDust,
      tutorialContainer;
  engine::Template shop, shopItem;  // game/scene/shop_scene.cpp
  engine::Template settingsScreen;  // game/scene/settings_scene.cpp
  // The faces loaded by the start-up path (host/font_files.h); a text with
  // no font uses the UI face, and the Chinese switch sets chineseFont.
  engine::Font displayFont{"display"}, uiFont{"ui"}, iconFont{"icons"}, chineseFont{"chinese"};
  // Looks of the textured balls (game/scene/catalogue.cpp); filled once,
  // before anything points at them.
  std::vector<engine::Texture> ballTextures;
};

// Builds the game scene into a fresh engine and wakes it; the engine's
// texts are loaded and its language set before (host/). The game starts on
// the next Engine::Frame.
GameController& BuildGameScene(engine::Engine& engine, SceneAssets& assets);

}  // namespace game
