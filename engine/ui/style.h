// The look of every screen, as data: colours, the type scale and the fonts.
// The game fills one Style (game/scene/) and the start-up path hands it to
// the SDK's overlays and the platform's screens, so nothing below the game
// picks a colour or a size of its own.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine::ui {

struct Style {
  // Surfaces.
  Color panel{0.08f, 0.11f, 0.20f, 1};  // panels and secondary buttons
  Color panelRaised{0.14f, 0.18f, 0.30f, 1};
  Color primary{1.00f, 0.42f, 0.35f, 1};    // the one button a screen wants pressed
  Color accent{1.00f, 0.80f, 0.25f, 1};     // gems, new best, highlights
  Color scrim{0.02f, 0.03f, 0.08f, 0.62f};  // dims the world behind a screen
  Color border{0.30f, 0.38f, 0.58f, 1};     // the rim of panels and secondary buttons
  // Text.
  Color text{1, 1, 1, 1};
  Color textDim{0.78f, 0.82f, 0.92f, 1};
  Color textOnPrimary{1, 1, 1, 1};
  Color textOnAccent{0.10f, 0.08f, 0.04f, 1};
  Color outline{0.03f, 0.04f, 0.10f, 1};  // text outlines
  // Type scale: line heights as fractions of the visible screen's height,
  // so a screen built on any plane and at any view keeps its proportions.
  float display = 0.070f;  // title, the score
  float heading = 0.034f;
  float body = 0.022f;
  float caption = 0.017f;  // never below 12 CSS px on a 390 px wide phone
  // Shapes, as fractions of the screen's height.
  float cornerRadius = 0.012f;
  float buttonHeight = 0.062f;
  float borderWidth = 0.0015f;
  // Fonts, by engine Font name.
  std::string displayFont = "display";
  std::string uiFont = "ui";
  std::string iconFont = "icons";
};

}  // namespace engine::ui
