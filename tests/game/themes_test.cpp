// Colour themes during a round and the equipped theme on the menu.
#include "game/track/colour_space.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

class ThemeTest : public RoundTest {
 protected:
  // Raises the points by one the way a landing or a gem does.
  void AddPoint() {
    game().score += 1;
    game().CheckFloorColorChange();
  }
  int ThemeChanges() { return static_cast<int>(EventsNamed("theme").size()); }
};

TEST_F(ThemeTest, ChangesAtEveryMultipleOf15AndNeverToThePreviousTheme) {
  StartRound();
  int previous = game().activeFloorColor;
  for (int points = 1; points <= 150; ++points) {
    const int before = ThemeChanges();
    AddPoint();
    const bool changed = ThemeChanges() > before;
    EXPECT_EQ(changed, points % 15 == 0) << points;
    if (changed) {
      EXPECT_NE(game().activeFloorColor, previous) << points;
      previous = game().activeFloorColor;
    }
  }
  // The tweens end on the drawn theme's colours.
  session.Run(1.0);
  EXPECT_EQ(game().floorMat->color, game().floorColors[game().activeFloorColor]);
  EXPECT_EQ(game().floorMat->GetColor("_OutlineColor"),
            game().floorOutlineColors[game().activeFloorColor]);
  const auto sounds = EventsNamed("sound");
  EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                          [](const auto& e) { return e["name"] == "changeColorSound"; }),
            10);
}

TEST_F(ThemeTest, AGemThatMakes15ChangesTheThemeLikeALanding) {
  StartRound();
  game().score = game().scoreCryptor + 14;
  while (!game().gameOver && EventsNamed("gem").empty()) PlayFrame();
  ASSERT_FALSE(EventsNamed("gem").empty());
  // Landings may have come first; what matters is that the gem's point, when
  // it made a multiple of 15, changed the theme in its own frame.
  const auto gem = EventsNamed("gem")[0];
  const auto scores = EventsNamed("score");
  for (const auto& s : scores) {
    if (s["f"] == gem["f"] && s["points"].get<int>() % 15 == 0) {
      const auto themes = EventsNamed("theme");
      EXPECT_TRUE(std::any_of(themes.begin(), themes.end(),
                              [&](const auto& t) { return t["f"] == gem["f"]; }));
    }
  }
}

TEST_F(ThemeTest, NoChangeInTheTutorialRound) {
  StartRound();
  game().showTutorial = 1;
  for (int i = 0; i < 60; ++i) AddPoint();
  EXPECT_EQ(ThemeChanges(), 0);
  EXPECT_TRUE(EventsNamed("sound").size() <= 1);  // only the start jingle
}

TEST_F(ThemeTest, FirstChangeAvoidsThemeZeroAndOutlineStartsFromWhite) {
  engine().preferences().SetInt("ActiveFloor", 3);
  StartRound();
  EXPECT_EQ(game().floorMat->color, game().floorColors[3]);  // the equipped theme
  game().score = game().scoreCryptor + 14;
  AddPoint();
  ASSERT_EQ(ThemeChanges(), 1);
  EXPECT_NE(game().activeFloorColor, 0);
  session.Frame();
  // The outline left white on the first update, towards the drawn theme.
  const engine::Color outline = game().floorMat->GetColor("_OutlineColor");
  EXPECT_EQ(outline, game().localOutlineColor);
}

TEST_F(ThemeTest, MenuPutsTheEquippedThemeBackAtOnce) {
  StartRound();
  game().score = game().scoreCryptor + 14;
  AddPoint();
  session.Run(1.0);
  const int drawn = game().activeFloorColor;
  game().GameOver(true);
  session.Run(1.0);
  game().ResetGame();
  session.Frame();
  EXPECT_EQ(game().floorMat->color, game().floorColors[0]);
  EXPECT_EQ(game().floorMat->GetColor("_OutlineColor"), game().floorOutlineColors[0]);
  EXPECT_EQ(game().activeFloorColor, drawn);
}

// A blend keeps at least this share of the less vivid end's chroma. Not all
// of it: between some vivid pairs the screen has no colour as vivid at that
// lightness and hue. A straight RGB blend of cyan and coral keeps 4%.
constexpr float kKeptChroma = 0.6f;

TEST_F(ThemeTest, EveryPairOfThemesBlendsWithoutGoingGrey) {
  for (const auto* colours : {&game().floorColors, &game().floorOutlineColors}) {
    for (const engine::Color& from : *colours) {
      for (const engine::Color& to : *colours) {
        EXPECT_EQ(colour::MixPerceptual(from, to, 0), from);
        EXPECT_EQ(colour::MixPerceptual(from, to, 1), to);
        const float least = kKeptChroma * std::min(colour::Chroma(from), colour::Chroma(to));
        for (int step = 1; step < 20; ++step) {
          const float t = static_cast<float>(step) / 20;
          EXPECT_GE(colour::Chroma(colour::MixPerceptual(from, to, t)), least)
              << "t " << t << " from " << from.r << "," << from.g << "," << from.b << " to " << to.r
              << "," << to.g << "," << to.b;
        }
      }
    }
  }
}

// The floor itself, frame by frame through ten changes of a round.
TEST_F(ThemeTest, TheFloorStaysVividThroughEachChange) {
  StartRound();
  engine::Material& floor = *game().floorMat;
  for (int change = 0; change < 10; ++change) {
    game().score = game().scoreCryptor + 15 * change + 14;
    const engine::Color from = floor.color;
    AddPoint();
    const engine::Color to = game().floorColors[game().activeFloorColor];
    const float least = kKeptChroma * std::min(colour::Chroma(from), colour::Chroma(to));
    float lowest = 1;
    for (int frame = 0; frame < 50; ++frame) {
      session.Frame();
      lowest = std::min(lowest, colour::Chroma(floor.color));
    }
    EXPECT_EQ(floor.color, to);
    EXPECT_GE(lowest, least) << "change " << change << " to theme " << game().activeFloorColor;
  }
}

}  // namespace
}  // namespace game::testing
