// The settings screen's template: a title with the back button, the sound
// switch, the tutorial reset, the privacy form, the studio's two pages and
// the two sibling games as cards.
#pragma once

namespace game {

class GameController;
struct SceneAssets;

// Defines the template in `assets` and hands it to the controller.
void DefineSettingsTemplate(SceneAssets& assets, GameController& gc);

}  // namespace game
