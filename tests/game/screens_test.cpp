// The main menu, the score screen, the tutorial and the screen helpers.
#include <algorithm>
#include <cmath>

#include "engine/ui/icons.h"
#include "game/common/scene_contract.h"
#include "game/scene/ui_palette.h"
#include "game/screens/anchor_to_position.h"
#include "game/screens/tutorial.h"
#include "game/services/promotion_controller.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

using MenuTest = RoundTest;

bool Pulsing(GameController& game) { return game.RunningCount("AnimateShopSprite") > 0; }

TEST_F(MenuTest, ShopButtonPulsesOnlyWithEnoughGemsAndRoomToBuy) {
  struct Case {
    int gems, unlocked;
    bool pulses;
  };
  const Case cases[] = {{100, 69, true}, {99, 69, false}, {100, 70, false}, {500, 0, true}};
  session.Frame();  // the counters are loaded on the first frame
  for (const Case& c : cases) {
    game().gemCount = c.gems;
    game().unlockedItems = c.unlocked;
    game().StopSequence("AnimateShopSprite");
    game().StartSequence("ShowMainMenu", game().ShowMainMenu());
    session.Run(0.9 / 0.9);  // just under a second of game time
    EXPECT_FALSE(Pulsing(game()));
    session.Run(0.2 / 0.9);
    EXPECT_EQ(Pulsing(game()), c.pulses) << c.gems << " gems, " << c.unlocked << " unlocked";
  }
}

TEST_F(MenuTest, HidingPutsAPulsingShopButtonBackToRest) {
  engine().preferences().SetInt("GemCount", 200);
  session.Run(1.5);
  ASSERT_TRUE(Pulsing(game()));
  session.Run(0.3);
  game().HideMainMenu();
  EXPECT_FALSE(Pulsing(game()));
  const auto scale = game().mainMenuSprites[5]->transform().localScale();
  EXPECT_FLOAT_EQ(scale.x, 0.9f);
  EXPECT_FLOAT_EQ(scale.y, 0.9f);
  session.Run(0.7);
  EXPECT_FALSE(game().mainMenuScreen->activeSelf());
}

TEST_F(MenuTest, StartingEarlyLeavesTheTapPromptTransparent) {
  session.Run(0.3 / 0.9);
  ASSERT_TRUE(session.Press("StartGameCollider"));
  session.Run(0.8);
  EXPECT_FALSE(game().loopTapText);
  EXPECT_FLOAT_EQ(game().tapToPlayText->color.a, 0);
  EXPECT_FALSE(game().gameOver);
}

TEST_F(MenuTest, TapPromptPulsesAndMenuFadesIn) {
  session.Run(0.6 / 0.9);
  EXPECT_TRUE(game().loopTapText);
  session.Run(0.6 / 0.9);
  EXPECT_FLOAT_EQ(game().titleText->color.a, 1);
  EXPECT_GT(game().tapToPlayText->color.a, 0.5f);
  session.Run(1.0 / 0.9);
  EXPECT_LT(game().tapToPlayText->color.a, 0.5f);  // on its way back out
}

TEST_F(MenuTest, ALikeButtonThatIsGoneIsSkipped) {
  engine().scene().Destroy(*game().facebookBtn);
  session.Run(1.5);
  ASSERT_FALSE(game().facebookBtn);
  game().HideMainMenu();
  session.Run(1.0);
  EXPECT_FALSE(game().mainMenuScreen->activeSelf());
}

TEST_F(MenuTest, GemCounterMovesOutForTheRoundAndBack) {
  session.Run(1.0);
  EXPECT_NEAR(game().gemCountGO->transform().localPosition().y, 0.04f, 1e-4);
  game().StartRolling();
  session.Run(0.7);
  EXPECT_NEAR(game().gemCountGO->transform().localPosition().y, 0.22f, 1e-4);
}

class ScoreScreenTest : public RoundTest {
 protected:
  // Ends a round with these points and round time and shows the screen.
  void EndRoundWith(int points, float seconds) {
    StartRound();
    session.Run(0.2);
    game().score = game().scoreCryptor + points;
    game().timeCounter = seconds;
    game().timeCounterActive = false;
    game().GameOver(true);
    game().timeCounter = seconds;
    session.Run(0.6);
  }
  std::string Shown() { return game().scoreScreenPoints->text; }
};

TEST_F(ScoreScreenTest, ImplausibleRoundsShowNoNoNo) {
  struct Case {
    int points;
    float seconds;
    const char* shown;
  };
  const Case cases[] = {{101, 29.9f, "NO NO NO"}, {101, 30.0f, "101"}, {100, 1.0f, "100"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GameController::IsImplausibleRound(c.points, c.seconds),
              std::string(c.shown) == "NO NO NO");
  }
  EndRoundWith(101, 29.9f);
  EXPECT_EQ(Shown(), "NO NO NO");
  EXPECT_FALSE(game().newHighscore->gameObject().activeSelf());
  EXPECT_EQ(game().bestScore, 0);
  EXPECT_TRUE(EventsNamed("service").empty());  // nothing reported for it
}

TEST_F(ScoreScreenTest, NewBestShowsTheLabelAndHighlights) {
  EndRoundWith(1, 5);
  EXPECT_EQ(Shown(), "1");
  EXPECT_EQ(game().bestScore, 1);
  EXPECT_TRUE(game().newHighscore->gameObject().activeSelf());
  EXPECT_EQ(game().scoreScreenHighScore->text, "1");
  const Color highlight = game().buttonColors[1];
  EXPECT_FLOAT_EQ(game().scoreScreenBGs[0]->color.r, highlight.r);
  EXPECT_FLOAT_EQ(game().scoreScreenTextMeshes[1]->color.r, game().textColors[1].r);
  EXPECT_EQ(engine().preferences().GetInt("BestScore"), 1);
}

TEST_F(ScoreScreenTest, EqualToTheBestIsNoNewBest) {
  engine().preferences().SetInt("BestScore", 7);
  game().SetupVariables();
  EndRoundWith(7, 20);
  EXPECT_FALSE(game().newHighscore->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(game().scoreScreenBGs[0]->color.r, game().buttonColors[0].r);
  EXPECT_FLOAT_EQ(game().scoreScreenTextMeshes[1]->color.r, game().textColors[0].r);
}

// WCAG contrast of two opaque colours, 1 to 21.
double Contrast(Color a, Color b) {
  auto luminance = [](Color c) {
    auto linear = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a text of a screen is read against: the nearest visible sprite
// behind its centre, or the sky when there is none. The scrim only dims the
// world, so a text on it is read against the scrim over the brightest world.
Color ColourUnder(const engine::TextMesh& text, const engine::GameObject& screen,
                  const engine::Camera& camera) {
  std::vector<engine::SpriteRenderer*> sprites;
  screen.GetComponentsInChildren(sprites);
  const engine::Transform& frame = screen.transform();
  const Vector3 at = frame.InverseTransformPoint(text.transform().position());
  const engine::SpriteRenderer* under = nullptr;
  float underDepth = 0;
  for (const engine::SpriteRenderer* sprite : sprites) {
    if (sprite->color.a <= 0) continue;
    const Vector3 half{sprite->size.x / 2, sprite->size.y / 2, 0};
    const Vector3 a = frame.InverseTransformPoint(sprite->transform().TransformPoint(half * -1));
    const Vector3 b = frame.InverseTransformPoint(sprite->transform().TransformPoint(half));
    const bool covers = at.x >= std::min(a.x, b.x) && at.x <= std::max(a.x, b.x) &&
                        at.y >= std::min(a.y, b.y) && at.y <= std::max(a.y, b.y);
    if (!covers || a.z <= at.z) continue;  // not behind the text
    if (!under || a.z < underDepth) {
      under = sprite;
      underDepth = a.z;
    }
  }
  if (!under) return camera.background;
  if (under->gameObject().name() != "Scrim") return under->color;
  const Color scrim = UiStyle().scrim;
  auto over = [&](float c) { return c * scrim.a + (1 - scrim.a); };
  return {over(scrim.r), over(scrim.g), over(scrim.b), 1};
}

// Every text of the score screen stays legible on what it sits on, with and
// without a new best, shown and while it fades out: then every background
// turns normal while highlighted texts keep their colour (on the old palette
// a highlighted text on a normal panel was near-black on navy). Captions
// need 4.5:1, icons 3:1.
TEST_F(ScoreScreenTest, EveryTextReadsAgainstThePanelUnderItShownAndHiding) {
  for (const bool newBest : {true, false}) {
    sim::SessionConfig config = ReturningPlayer(7, 60);
    config.ads.mode = sdk::AdsSettings::Mode::Always;
    sim::Session s(config);
    s.engine().preferences().SetInt("BestScore", newBest ? 0 : 50);
    s.Run(1.5);
    GameController& g = s.controller();
    g.StartRolling();
    s.Run(0.2);
    g.score = g.scoreCryptor + 5;
    g.GameOver(true);
    s.Run(2.0);  // shown, every fade done
    ASSERT_EQ(g.newHighscore->gameObject().activeSelf(), newBest);
    ASSERT_TRUE(g.videoAdButton->activeSelf());
    for (const char* moment : {"shown", "hiding"}) {
      if (std::string(moment) == "hiding") {
        g.HideScoreScreen();
        s.Run(0.1);
      }
      std::vector<engine::TextMesh*> texts;
      g.mainScoreScreen->GetComponentsInChildren(texts);
      ASSERT_GE(texts.size(), 8u);
      int checked = 0;
      for (const engine::TextMesh* text : texts) {
        if (text->color.a <= 0 || !text->gameObject().activeInHierarchy()) continue;
        const bool icon = text->font && text->font->name == engine::ui::kIconFont;
        const Color under = ColourUnder(*text, *g.mainScoreScreen, *s.engine().mainCamera());
        EXPECT_GE(Contrast(text->color, under), icon ? 3.0 : 4.5)
            << text->gameObject().name() << " (" << text->text << ") " << moment
            << (newBest ? " after a new best" : "");
        ++checked;
      }
      EXPECT_GE(checked, 8) << moment;
    }
  }
}

// Everything of the score screen fades out together: no icon stays behind
// its button (the video button's play icon did, while the button slid out),
// no dimmed world; once hidden nothing shows.
TEST_F(ScoreScreenTest, TheHideTakesEveryPartOfTheScreenAlong) {
  sim::SessionConfig config = ReturningPlayer(7, 60);
  config.ads.mode = sdk::AdsSettings::Mode::Always;
  sim::Session s(config);
  s.Run(1.5);
  GameController& g = s.controller();
  g.StartRolling();
  s.Run(0.2);
  g.GameOver(true);
  s.Run(2.0);
  ASSERT_TRUE(g.videoAdButton->activeSelf());
  g.ResetGame();  // the replay: hides the screen and ends the video offer
  auto expectAtMost = [&](float most, const char* when) {
    std::vector<engine::SpriteRenderer*> sprites;
    g.mainScoreScreen->GetComponentsInChildren(sprites);
    for (const auto* sprite : sprites) {
      if (!sprite->gameObject().activeInHierarchy()) continue;
      EXPECT_LE(sprite->color.a, most) << sprite->gameObject().name() << " " << when;
    }
    std::vector<engine::TextMesh*> texts;
    g.mainScoreScreen->GetComponentsInChildren(texts);
    for (const auto* text : texts) {
      if (!text->gameObject().activeInHierarchy()) continue;
      EXPECT_LE(text->color.a, most) << text->transform().parent()->gameObject().name() << "/"
                                     << text->gameObject().name() << " " << when;
    }
  };
  s.Run(0.45);  // the fades' last moments; the video button still slides
  ASSERT_TRUE(g.videoAdButton->activeSelf());
  expectAtMost(0.05f, "at the end of the fades");
  s.Run(0.6);
  ASSERT_TRUE(g.mainScoreScreen->activeSelf());
  expectAtMost(0, "hidden");
}

// Captions are at least 12 CSS px on a 390 px wide phone (1170 x 2532 at
// 3x), taking a line as 1.2 em; they were 5 to 6 px.
TEST(ScreenType, EveryCaptionIsAtLeastTwelveCssPixelsOnA390PxPhone) {
  sim::SessionConfig config;
  config.screenWidth = 1170;
  config.screenHeight = 2532;
  config.ads.mode = sdk::AdsSettings::Mode::Always;
  sim::Session s(config);  // a first run: the tutorial is set up
  s.Run(0.5);
  GameController& g = s.controller();
  const engine::Camera& camera = *s.engine().mainCamera();
  const float cssHeight = 2532 / 3.0f;
  const float halfView = std::tan(camera.fieldOfView / 2 * engine::kDegToRad);
  int checked = 0;
  auto check = [&](engine::GameObject& root) {
    std::vector<engine::TextMesh*> texts;
    root.GetComponentsInChildren(texts, true);
    for (const engine::TextMesh* text : texts) {
      if (!text->gameObject().CompareTag(engine::ui::kLabelTag)) continue;  // icons
      const float depth = camera.transform().InverseTransformPoint(text->transform().position()).z;
      const float line = text->characterSize * text->transform().lossyScale().y;
      const float css = line / (2 * depth * halfView) * cssHeight / 1.2f;
      EXPECT_GE(css, 12.0f) << text->gameObject().name() << " (" << text->text << ")";
      ++checked;
    }
  };
  check(*g.mainMenuScreen);
  check(*g.mainScoreScreen);
  check(*g.gemCountGO);
  ASSERT_NE(s.engine().scene().FindWithTag(tags::kTutorialContainer), nullptr);
  check(*s.engine().scene().FindWithTag(tags::kTutorialContainer));
  EXPECT_GE(checked, 20);
}

TEST_F(ScoreScreenTest, ButtonsReactOnlyOnceShownAndStopAtTheHide) {
  StartRound();
  while (!game().gameOver) session.Frame();  // rolls off
  // Half a second after the fall the screen starts; its first frame is dead.
  while (game().RunningCount("ShowScoreScreen") == 0 && !game().mainScoreScreen->activeSelf()) {
    session.Frame();
  }
  EXPECT_FALSE(engine().touchControls().Find("ReplayButton")->Touchable());
  session.Frame();
  EXPECT_TRUE(engine().touchControls().Find("ReplayButton")->Touchable());
  ASSERT_TRUE(session.Press("ReplayButton"));
  EXPECT_FALSE(engine().touchControls().Find("ReplayButton")->Touchable());
  EXPECT_EQ(game().floorList.size(), 2u);  // a new track is being built
}

// The first round of a launch: the score label appears only by its fade,
// never shown at once and then blanked.
TEST_F(ScoreScreenTest, TheFirstRoundsScoreOnlyFadesIn) {
  WaitForTrack();
  game().StartRolling();
  float last = 0;
  for (int frame = 0; frame < 70; ++frame) {
    session.Frame();
    const float alpha = game().scoreText->color.a;
    ASSERT_TRUE(game().scoreText->gameObject().activeInHierarchy());
    EXPECT_GE(alpha, last) << "frame " << frame;
    last = alpha;
  }
  EXPECT_FLOAT_EQ(last, 1);
}

TEST_F(ScoreScreenTest, ARoundEndingEarlyNeverFadesItsScoreIn) {
  StartRound();
  session.Run(0.2);
  game().GameOver(false);
  session.Run(1.0);
  EXPECT_FLOAT_EQ(game().scoreText->color.a, 0);
}

class TutorialTest : public RoundTest {
 protected:
  TutorialTest() : RoundTest() {}
  void SetUp() override {
    // A first launch: the tutorial is due.
    engine().preferences().SetInt("ShowTutorial", 1);
    fresh = std::make_unique<sim::Session>(sim::SessionConfig{});
    fresh->SetTraceListener(
        [this](std::string_view line) { events.push_back(nlohmann::json::parse(line)); });
    fresh->Run(1.5);
    ASSERT_TRUE(fresh->Press("StartGameCollider"));
  }
  GameController& g() { return fresh->controller(); }
  void RunUntilPaused() {
    for (int i = 0; i < 600 && !g().paused; ++i) fresh->Frame();
    ASSERT_TRUE(g().paused);
  }
  std::unique_ptr<sim::Session> fresh;
};

TEST_F(TutorialTest, TapsOutsideAStopDoNothingAndAStopWaitsForATap) {
  fresh->Run(0.2);
  fresh->Tap();
  EXPECT_TRUE(EventsNamed("turn").empty());
  RunUntilPaused();
  const float depth = g().floorList.front()->position().z;
  fresh->Run(1.0);
  EXPECT_FLOAT_EQ(g().floorList.front()->position().z, depth);  // the track stands
  EXPECT_TRUE(g().tutorial->gameObject().activeSelf());
  fresh->Tap();
  EXPECT_FALSE(g().paused);
  EXPECT_FALSE(g().tutorial->gameObject().activeSelf());
  EXPECT_EQ(EventsNamed("turn").size(), 1u);  // hopped in the same frame
  fresh->Run(0.4);
  EXPECT_FALSE(g().gameOver);  // the stop is at the right place to land
}

TEST_F(TutorialTest, NoGemsAndNoThemesInTheTutorialRound) {
  for (int stop = 0; stop < 5; ++stop) {
    RunUntilPaused();
    fresh->Tap();
  }
  std::vector<engine::GameObject*> gems;
  fresh->engine().scene().FindAllActiveWithTag(tags::kGem, gems);
  EXPECT_TRUE(gems.empty());
  EXPECT_TRUE(EventsNamed("theme").empty());
  EXPECT_FALSE(g().scoreText->gameObject().activeSelf());
}

TEST_F(TutorialTest, EndButtonEndsItAtOnceAndTheNextRoundIsOrdinary) {
  RunUntilPaused();
  ASSERT_TRUE(fresh->Press("TutorialEndButton"));
  EXPECT_EQ(g().showTutorial, 0);
  EXPECT_EQ(fresh->engine().preferences().GetInt("ShowTutorial"), 0);
  EXPECT_TRUE(g().gameOver);
  EXPECT_FALSE(g().paused);
  fresh->Run(0.1);
  EXPECT_EQ(fresh->engine().scene().FindWithTag(tags::kTutorialContainer), nullptr);
  fresh->Run(1.5);
  ASSERT_TRUE(fresh->Press("StartGameCollider"));
  fresh->Run(0.5);
  EXPECT_FALSE(g().gameOver);
  EXPECT_LT(g().floorList.front()->position().z, -3.3f);  // the track rolls on its own
}

// At every stop the hand and its ring tap beside the ball, never over it,
// and the hand stays clear of the end button.
TEST_F(TutorialTest, TheHandNeverCoversTheBall) {
  const engine::Camera& camera = *fresh->engine().mainCamera();
  // Where a point lies on the view, as x and y at one unit ahead.
  auto onView = [&](Vector3 world) {
    const Vector3 p = camera.transform().InverseTransformPoint(world);
    return Vector3{p.x / p.z, p.y / p.z, p.z};
  };
  struct Box {
    float left, right, bottom, top;
    bool Overlaps(const Box& o) const {
      return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
  };
  // A square of `size` world units about a point, seen from the camera.
  auto boxOf = [&](Vector3 world, float size) {
    const Vector3 c = onView(world);
    const float half = size / 2 / c.z;
    return Box{c.x - half, c.x + half, c.y - half, c.y + half};
  };
  for (int stop = 0; stop < 3; ++stop) {
    RunUntilPaused();
    fresh->Run(1.2);  // the first tap has flashed: its ring spreads
    engine::GameObject* hand = &g().tutorial->finger->transform().children().at(0)->gameObject();
    engine::GameObject* ring =
        &g().tutorial->fingerShine->transform().children().at(0)->gameObject();
    ASSERT_TRUE(hand->activeInHierarchy() && ring->activeInHierarchy());
    const auto& handText = *hand->GetComponent<engine::TextMesh>();
    const Box ball = boxOf(g().playerBall->transform().position(), 2 * 0.4f);
    const Box handBox = boxOf(hand->transform().position(),
                              handText.characterSize * hand->transform().lossyScale().y);
    const Box ringBox =
        boxOf(ring->transform().position(), ring->GetComponent<engine::TextMesh>()->characterSize *
                                                ring->transform().lossyScale().y);
    EXPECT_FALSE(handBox.Overlaps(ball)) << "stop " << stop;
    EXPECT_FALSE(ringBox.Overlaps(ball)) << "stop " << stop;
    const auto& endSprite =
        *g().tutorial->button->gameObject().GetComponentInChildren<engine::SpriteRenderer>();
    const engine::Transform* end = &endSprite.transform();
    const Vector3 a = onView(end->TransformPoint(endSprite.size * -0.5f));
    const Vector3 b = onView(end->TransformPoint(endSprite.size * 0.5f));
    EXPECT_FALSE(handBox.Overlaps({a.x, b.x, a.y, b.y})) << "stop " << stop;
    fresh->Tap();
  }
}

TEST_F(TutorialTest, APauseRestartsTheFingerFromRest) {
  RunUntilPaused();
  fresh->Run(0.5);
  fresh->Tap();
  EXPECT_FALSE(g().tutorial->fingerShine->gameObject().activeSelf());
  RunUntilPaused();
  const auto angles = g().tutorial->finger->transform().localEulerAngles();
  EXPECT_NEAR(angles.z, 30, 0.5);
  EXPECT_LT(angles.x, 10);  // just left the rest pose
  EXPECT_FLOAT_EQ(g().tutorial->fingerShine->color.a, 0);
}

TEST(Fonts, ChineseGetsItsFontOnActiveLabelsOnly) {
  for (const char* language : {"Chinese", "English"}) {
    sim::SessionConfig config;
    config.language = language;
    config.tutorialDone = true;
    sim::Session s(config);
    s.Run(0.2);
    const engine::Font* font = s.controller().titleText->font;
    EXPECT_EQ(font == s.controller().chineseFont, std::string(language) == "Chinese") << language;
    // A label that was hidden keeps its font until a later run finds it.
    EXPECT_NE(s.controller().newHighscore->font, s.controller().chineseFont);
  }
}

TEST(ScreenFitting, AnchorSitsInItsCornerOneUnitAhead) {
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{900, 2000}}) {
    sim::SessionConfig config;
    config.screenWidth = w;
    config.screenHeight = h;
    config.tutorialDone = true;
    sim::Session s(config);
    s.Run(0.3);
    auto* corner = s.engine().scene().Find("GemCountCorner");
    ASSERT_NE(corner, nullptr);
    engine::Camera& camera = *s.engine().mainCamera();
    const auto expected =
        camera.ScreenToWorldPoint({static_cast<float>(w), static_cast<float>(h), 1},
                                  static_cast<float>(w), static_cast<float>(h));
    const auto at = corner->transform().position();
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    const auto local = camera.transform().InverseTransformPoint(at);
    EXPECT_NEAR(local.z, 1, 1e-3);
    EXPECT_GT(local.x, 0);  // right
    EXPECT_GT(local.y, 0);  // top
  }
}

// A phone that starts sideways and is then turned upright (or a window
// resized) ends up with the view and corner of one that started upright.
TEST(ScreenFitting, ATurnedScreenGetsTheViewOfOneThatStartedThatWay) {
  auto cornerOf = [](sim::Session& s) {
    return s.engine().scene().Find("GemCountCorner")->transform().position();
  };
  sim::SessionConfig upright;
  upright.screenWidth = 1170;
  upright.screenHeight = 2532;
  upright.tutorialDone = true;
  sim::Session reference(upright);
  reference.Run(0.5);

  sim::SessionConfig sideways = upright;
  std::swap(sideways.screenWidth, sideways.screenHeight);
  sim::Session turned(sideways);
  turned.Run(0.5);
  EXPECT_FLOAT_EQ(turned.engine().mainCamera()->fieldOfView, 60);
  turned.platform().SetScreenSize(upright.screenWidth, upright.screenHeight);
  turned.Run(0.5);

  EXPECT_FLOAT_EQ(turned.engine().mainCamera()->fieldOfView,
                  reference.engine().mainCamera()->fieldOfView);
  EXPECT_GT(turned.engine().mainCamera()->fieldOfView, 60);
  const auto a = cornerOf(turned), b = cornerOf(reference);
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Promotion, ShowGdprWritesExactlyTwoLinesAndNoSound) {
  sim::Session s;
  std::vector<std::string> lines, sounds;
  s.SetTraceListener([&](std::string_view line) {
    auto e = nlohmann::json::parse(line);
    if (e["ev"] == "log") lines.push_back(e["text"]);
    if (e["ev"] == "sound") sounds.push_back(e["name"]);
  });
  auto* promotion = s.engine().scene().Find("BrindlexPromotionController");
  ASSERT_NE(promotion, nullptr);
  promotion->GetComponent<BrindlexPromotionController>()->ShowGDPR();
  EXPECT_EQ(lines, (std::vector<std::string>{"showing gdpr", "showing gdpr2"}));
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST(Fonts, ScreensSpeakTheChosenLanguageFromTheStart) {
  sim::SessionConfig config;
  config.language = "German";
  sim::Session s(config);
  EXPECT_EQ(s.controller().tapToPlayText->text, "TIPPEN ZUM SPIELEN");
  config.language = "Klingon";  // unknown: English
  sim::Session fallback(config);
  EXPECT_EQ(fallback.engine().localization().currentLanguage(), "English");
  EXPECT_EQ(fallback.controller().tapToPlayText->text, "TAP TO PLAY");
}

}  // namespace
}  // namespace game::testing
