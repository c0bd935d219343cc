#include "game/scene/ui_palette.h"

namespace game {

namespace {

// Deep navy surfaces, one ruby primary and gold for gems and records.
// The primary is dark enough for both the white and the pale gold text to
// read on it at 4.5:1, and the pale gold reads on navy too: the score
// screen's highlighted texts sit on normal panels while it fades out.
engine::ui::Style MakeStyle() {
  engine::ui::Style s;
  s.panel = {0.08f, 0.11f, 0.20f, 1};
  s.panelRaised = {0.14f, 0.18f, 0.30f, 1};
  s.primary = {0.75f, 0.18f, 0.16f, 1};
  s.accent = {1.00f, 0.80f, 0.25f, 1};
  s.scrim = {0.02f, 0.03f, 0.08f, 0.72f};
  s.border = {0.32f, 0.40f, 0.62f, 1};
  s.text = {1, 1, 1, 1};
  s.textDim = {0.78f, 0.82f, 0.92f, 1};
  s.textOnPrimary = {1.00f, 0.92f, 0.70f, 1};
  s.textOnAccent = {0.10f, 0.08f, 0.04f, 1};
  s.outline = {0.03f, 0.04f, 0.10f, 1};
  s.display = 0.075f;
  s.heading = 0.036f;
  s.body = 0.024f;
  s.caption = 0.0185f;
  s.cornerRadius = 0.016f;
  s.buttonHeight = 0.058f;
  s.borderWidth = 0.0013f;
  return s;
}

}  // namespace

const engine::ui::Style& UiStyle() {
  static const engine::ui::Style style = MakeStyle();
  return style;
}

const engine::ui::Kit& ScreensKit() {
  static const engine::ui::Kit kit(UiStyle(), kUiViewHeight);
  return kit;
}

}  // namespace game
