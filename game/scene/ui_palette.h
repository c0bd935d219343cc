// One palette for every screen: deep navy panels, warm coral accents and
// white text, legible over any floor theme.
#pragma once

#include "engine/core/math.h"

namespace game::palette {

inline constexpr engine::Color kPanel{0.08f, 0.11f, 0.20f, 1};
inline constexpr engine::Color kPanelSoft{0.14f, 0.18f, 0.30f, 1};
inline constexpr engine::Color kAccent{1.00f, 0.42f, 0.35f, 1};
inline constexpr engine::Color kGold{1.00f, 0.80f, 0.25f, 1};
inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kTextDim{0.78f, 0.82f, 0.92f, 1};
inline constexpr engine::Color kHighlightText{0.10f, 0.08f, 0.04f, 1};

// UI lives on a plane this far in front of the camera; at a 60-degree view
// it spans about 1.95 x 3.46 units on a 9:16 screen.
inline constexpr float kUiDepth = 3.0f;

}  // namespace game::palette
