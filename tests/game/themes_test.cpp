// Colour themes during a round and the equipped theme on the menu.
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

}  // namespace
}  // namespace game::testing
