// The game's look, once: the palette, the type scale and the button kinds
// every screen is built from, as one Style. The start-up path hands the same
// Style to the SDK's overlays, so they match the game's own screens.
#pragma once

#include "engine/ui/style.h"

namespace game {

const engine::ui::Style& UiStyle();

// The screens are built on a plane this far in front of the camera.
inline constexpr float kUiDepth = 3.0f;
// The height of the view on that plane on a 390 x 844 phone, where the
// widened camera shows the most of it: sizing the type by it keeps every
// caption at least 12 CSS px there, and larger on wider screens.
inline constexpr float kUiViewHeight = 4.44f;

}  // namespace game
