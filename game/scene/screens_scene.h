// The screens of the game scene, built under the camera: main menu, score
// screen, gem counter, tutorial container, promotion controller.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;
struct SceneAssets;

void BuildScreens(engine::Engine& engine, SceneAssets& assets, GameController& gc,
                  engine::GameObject& camera);
void DefineTutorialTemplate(SceneAssets& assets);
// The marker where a tutorial round stops on this block; `nextFloorBegins`
// is the depth, in the block's frame, at which the next block's floor starts.
void AddTutorialMarkerTo(engine::GameObject& block, float nextFloorBegins);

}  // namespace game
