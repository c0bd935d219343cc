// The shop's two catalogues: the balls (plain colours, then the textured
// looks) and the floors, which are also the round's colour themes.
#include "game/scene/catalogue.h"

#include "game/play/game_controller.h"
#include "game/scene/game_scene.h"

namespace game {

namespace {

struct Floor {
  Color main, outline;
};

// In the shop's order, two a row: neighbours in hue side by side, a light
// one beside a deep one. Each outline is a pale tint on a deep floor and a
// dark shade on a light one, so the blocks' edges always show.
constexpr Floor kFloors[] = {
    {{0.32f, 0.78f, 0.86f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // teal, the first floor
    {{0.35f, 0.95f, 0.90f, 1}, {0.05f, 0.35f, 0.40f, 1}},  // aqua
    {{0.42f, 0.88f, 0.62f, 1}, {0.10f, 0.35f, 0.25f, 1}},  // mint
    {{0.18f, 0.55f, 0.38f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // forest
    {{0.70f, 0.90f, 0.30f, 1}, {0.20f, 0.30f, 0.05f, 1}},  // lime
    {{1.00f, 0.80f, 0.25f, 1}, {0.45f, 0.25f, 0.05f, 1}},  // yellow
    {{0.90f, 0.68f, 0.15f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // gold
    {{0.80f, 0.55f, 0.30f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // caramel
    {{1.00f, 0.60f, 0.30f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // orange
    {{1.00f, 0.72f, 0.58f, 1}, {0.60f, 0.25f, 0.20f, 1}},  // peach
    {{1.00f, 0.45f, 0.42f, 1}, {1.00f, 0.92f, 0.82f, 1}},  // coral
    {{0.88f, 0.25f, 0.35f, 1}, {1.00f, 0.85f, 0.85f, 1}},  // crimson
    {{1.00f, 0.50f, 0.75f, 1}, {0.45f, 0.10f, 0.30f, 1}},  // pink
    {{0.85f, 0.30f, 0.80f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // magenta
    {{0.45f, 0.22f, 0.50f, 1}, {1.00f, 0.60f, 0.85f, 1}},  // plum
    {{0.78f, 0.70f, 1.00f, 1}, {0.35f, 0.20f, 0.60f, 1}},  // lavender
    {{0.55f, 0.42f, 0.95f, 1}, {0.95f, 0.88f, 1.00f, 1}},  // violet
    {{0.18f, 0.24f, 0.52f, 1}, {1.00f, 0.80f, 0.30f, 1}},  // navy
    {{0.35f, 0.60f, 1.00f, 1}, {0.90f, 0.95f, 1.00f, 1}},  // blue
    {{0.12f, 0.45f, 0.70f, 1}, {0.60f, 0.95f, 1.00f, 1}},  // ocean
    {{0.30f, 0.34f, 0.45f, 1}, {0.45f, 0.95f, 1.00f, 1}},  // slate
    {{0.20f, 0.20f, 0.24f, 1}, {1.00f, 0.45f, 0.42f, 1}},  // charcoal
};

// The plain balls, round the colour wheel and then the greys; the first is
// the ball a new player rolls.
constexpr Color kPlainBalls[] = {
    {1.00f, 0.42f, 0.35f, 1},  // coral
    {0.90f, 0.15f, 0.25f, 1},  // crimson
    {1.00f, 0.60f, 0.20f, 1},  // orange
    {1.00f, 0.70f, 0.60f, 1},  // peach
    {1.00f, 0.80f, 0.20f, 1},  // yellow
    {0.78f, 0.62f, 0.05f, 1},  // mustard
    {0.95f, 0.90f, 0.60f, 1},  // cream
    {0.60f, 0.90f, 0.30f, 1},  // lime
    {0.30f, 0.85f, 0.45f, 1},  // green
    {0.10f, 0.40f, 0.30f, 1},  // pine
    {0.70f, 1.00f, 0.90f, 1},  // mint
    {0.20f, 0.85f, 0.85f, 1},  // cyan
    {0.50f, 0.70f, 0.90f, 1},  // sky
    {0.25f, 0.55f, 1.00f, 1},  // blue
    {0.10f, 0.20f, 0.50f, 1},  // navy
    {0.65f, 0.40f, 0.95f, 1},  // purple
    {0.40f, 0.10f, 0.40f, 1},  // plum
    {0.80f, 0.20f, 0.60f, 1},  // magenta
    {1.00f, 0.45f, 0.75f, 1},  // pink
    {0.55f, 0.30f, 0.20f, 1},  // brown
    {1.00f, 1.00f, 1.00f, 1},  // white
    {0.75f, 0.75f, 0.80f, 1},  // silver
    {0.30f, 0.30f, 0.35f, 1},  // graphite
    {0.15f, 0.15f, 0.18f, 1},  // black
};

// The textured balls' images, drawn by tools/make_textures.py under these
// names. The last two are the follow and like items of the shop.
constexpr const char* kBallTextures[] = {
    "ball_stripes",  "ball_beach",      "ball_checks",    "ball_dots",   "ball_stars",
    "ball_swirl",    "ball_sunset",     "ball_zigzag",    "ball_hearts", "ball_planet",
    "ball_football", "ball_marble",     "ball_camo",      "ball_waves",  "ball_target",
    "ball_bricks",   "ball_tennis",     "ball_honeycomb", "ball_galaxy", "ball_lava",
    "ball_rainbow",  "ball_watermelon", "ball_sprinkles", "ball_moon",   "ball_follow",
    "ball_like",
};

}  // namespace

void FillCatalogues(GameController& gc, SceneAssets& assets) {
  gc.floorColors.clear();
  gc.floorOutlineColors.clear();
  for (const Floor& floor : kFloors) {
    gc.floorColors.push_back(floor.main);
    gc.floorOutlineColors.push_back(floor.outline);
  }
  gc.ballColors.assign(std::begin(kPlainBalls), std::end(kPlainBalls));
  // A textured ball is drawn in its image's own colours: a white tint.
  gc.ballColors.insert(gc.ballColors.end(), std::size(kBallTextures), Color{1, 1, 1, 1});
  assets.ballTextures.clear();
  for (const char* name : kBallTextures) assets.ballTextures.push_back(engine::Texture{name});
  gc.ballTextures.clear();
  for (const auto& texture : assets.ballTextures) gc.ballTextures.push_back(&texture);
}

}  // namespace game
