// The game's look, once: the palette, the type scale and the button kinds
// every screen is built from, as one Style. The start-up path hands the same
// Style to the SDK's overlays, so they match the game's own screens.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/kit.h"
#include "engine/ui/style.h"

namespace game {

const engine::ui::Style& UiStyle();
// The kit bound to that style on the screens' plane, shared by every screen.
const engine::ui::Kit& ScreensKit();

// The screens are built on a plane this far in front of the camera.
inline constexpr float kUiDepth = 3.0f;
// The height of the view on that plane on a 390 x 844 phone, where the
// widened camera shows the most of it: sizing the type by it keeps every
// caption at least 12 CSS px there, and larger on wider screens.
inline constexpr float kUiViewHeight = 4.44f;

// The shop and the settings screen stand here in the camera's frame when
// they are open; they slide in from, and out to, kSideScreenAside in x, as
// the camera moves there the other way.
inline constexpr engine::Vector3 kSideScreenPlace{0, -3.184546f, 1.576948f};
inline constexpr float kSideScreenAside = -10;

}  // namespace game
