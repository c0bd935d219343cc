/*
 * Checks a rewarded video that is drawn as scene objects under the main camera, from the text of
 * its setting to its last callback. Each video test builds the advertisement on the fixture's
 * engine, asks for a video and then runs frames, because the answer comes from the frame loop and
 * not from inside the request. The callback gets true for a video played to its end, and false for
 * one that was refused, closed or lost its objects. The tests read the outcome from the recorded
 * answers, the scene's objects, the touch controls and the traced events.
 */
#include "sdk/house_advertisement.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "tests/engine/allocation_counter.h"
#include "tests/sdk/sdk_fixture.h"

namespace sdktest {
namespace {

using sdk::AdsSettings;
using sdk::HouseAdvertisement;
using Mode = sdk::AdsSettings::Mode;

// ---- the setting's text form ------------------------------------------------

struct ParseCase {
  const char* text;
  std::optional<Mode> mode;  // none: refused
  // Compared only when the mode is Delay; the other forms leave it at zero.
  float delay = 0;
};

// Letter case and surrounding white space do not matter, but the whole text has to match: "8s" and
// "always on" are refused though they begin well. Zero is a valid delay, while negative numbers
// and the words "nan" and "inf", which common number parsers accept, are not.
TEST(SdkAdsSettingTest, ParsesTheThreeFormsAndRefusesTheRest) {
  const ParseCase cases[] = {
      {"always", Mode::Always}, {"ALWAYS", Mode::Always},    {" never\n", Mode::Never},
      {"8", Mode::Delay, 8},    {"2.5", Mode::Delay, 2.5f},  {"0", Mode::Delay, 0},
      {"", std::nullopt},       {"   ", std::nullopt},       {"sometimes", std::nullopt},
      {"8s", std::nullopt},     {"-1", std::nullopt},        {"nan", std::nullopt},
      {"inf", std::nullopt},    {"always on", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::string error;
    const auto parsed = sdk::ParseAdsSetting(c.text, &error);
    if (!c.mode) {
      // A refusal has to explain itself, so an empty error text fails here as much as a parsed
      // value would.
      EXPECT_FALSE(parsed);
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->mode, *c.mode);
    if (*c.mode == Mode::Delay) {
      EXPECT_FLOAT_EQ(parsed->delaySeconds, c.delay);
    }
  }
}

// The message has to quote the refused text and name an accepted form. A negative number gets a
// reason of its own.
TEST(SdkAdsSettingTest, ErrorsSayWhatIsAccepted) {
  std::string error;
  EXPECT_FALSE(sdk::ParseAdsSetting("soon", &error));
  EXPECT_NE(error.find("soon"), std::string::npos) << error;
  EXPECT_NE(error.find("always"), std::string::npos) << error;
  EXPECT_FALSE(sdk::ParseAdsSetting("-3", &error));
  EXPECT_NE(error.find("negative"), std::string::npos) << error;
  EXPECT_FALSE(sdk::ParseAdsSetting("x", nullptr));  // no error sink needed
}

// ---- availability -------------------------------------------------------------

class HouseVideoTest : public SdkTest {
 protected:
  // Shows a video and records every call of its callback.
  void Show(HouseAdvertisement& ads, const char* placement = "rewarded_for_100_gems") {
    // Every answer is appended, so the length of the list matters too: empty means not answered
    // yet, and two entries after one request would mean the callback ran twice.
    ads.ShowRewardedVideo(placement, [this](bool rewarded) { results.push_back(rewarded); });
  }
  std::vector<bool> results;
};

TEST_F(HouseVideoTest, AlwaysAndNeverIgnoreTime) {
  HouseAdvertisement always(eng, {Mode::Always, 0});
  HouseAdvertisement never(eng, {Mode::Never, 0});
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(always.IsRewardedVideoAvailable());
    EXPECT_FALSE(never.IsRewardedVideoAvailable());
    RunFor(10);
  }
}

TEST_F(HouseVideoTest, DelayCountsRealTimeFromLaunchAndAgainAfterEachVideo) {
  HouseAdvertisement ads(eng, {Mode::Delay, 2});
  eng.SetTimeScale(0);  // a paused game still sees the offer arrive
  // Stops one step short of the two seconds and then takes that step, which pins the offer to the
  // exact frame where the delay runs out.
  RunFor(2 - kStep);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  RunFor(kStep);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());

  double endedAt = -1;
  // Notes the real time inside the callback, as the moment from which the new delay has to count.
  ads.ShowRewardedVideo("p", [&](bool) { endedAt = eng.time().realTime; });
  Frames(1);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "not while one plays";
  RunFor(HouseAdvertisement::kVideoSeconds + kStep);
  // The starting value of -1 is still there if the callback never ran, and the sums below would
  // then mean nothing.
  ASSERT_GT(endedAt, 0);
  // Re-armed from the video's end, not from its start.
  RunFor(endedAt + 2 - kStep - eng.time().realTime);
  // Now one step short of two seconds after the end. A delay counted from the start would have run
  // out long ago, since the video itself lasts about six seconds.
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  RunFor(kStep);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
}

TEST_F(HouseVideoTest, AClosedVideoReArmsTheDelayToo) {
  HouseAdvertisement ads(eng, {Mode::Delay, 3});
  RunFor(3);
  Show(ads);
  Frames(2);
  ASSERT_TRUE(eng.touchControls().Find("VideoCloseButton")->Tap());
  Frames(1);
  ASSERT_EQ(results, std::vector<bool>{false});
  // The moment of closing is not noted here, so the check leaves two steps of room on either side
  // of the three seconds.
  RunFor(3 - 2 * kStep);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  RunFor(2 * kStep);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
}

TEST_F(HouseVideoTest, ShowingWhenNothingIsOfferedReportsFalseLater) {
  HouseAdvertisement never(eng, {Mode::Never, 0});
  // Eight seconds have not passed at launch, so this one has nothing to offer yet, while the other
  // never will. Both refusals have to look the same to the caller.
  HouseAdvertisement early(eng, {Mode::Delay, 8});
  Show(never);
  Show(early);
  EXPECT_TRUE(results.empty()) << "never inside ShowRewardedVideo";
  EXPECT_EQ(eng.scene().Find("HouseVideo"), nullptr);
  Frames(2);
  // Both requests share one list, so two entries mean one answer each. The outer parentheses keep
  // the macro from splitting the list at its comma.
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  Frames(2);
  EXPECT_EQ(eng.scene().objectCount(), baselineObjects);
  // A refused request must not trace a Video screen at all, neither opening nor closing.
  EXPECT_TRUE(ScreenShown("Video").empty());
}

// ---- the video --------------------------------------------------------------

TEST_F(HouseVideoTest, PlaysAboutSixRealSecondsAtAnyTimeScaleThenRewardsOnce) {
  // The video runs on real time. At scale 0 a video on game time would never end, and at 4 it
  // would end after a quarter of its length.
  for (float scale : {1.0f, 0.0f, 1.15f, 4.0f}) {
    SCOPED_TRACE(scale);
    results.clear();
    const size_t before = eng.scene().objectCount();
    HouseAdvertisement ads(eng, {Mode::Always, 0});
    eng.SetTimeScale(scale);
    Show(ads);
    EXPECT_TRUE(results.empty()) << "never inside ShowRewardedVideo";
    ASSERT_NE(eng.scene().Find("HouseVideo"), nullptr);
    EXPECT_TRUE(ads.playing());
    // Stops 0.1 s before the end; the 0.2 s further down then carry it 0.1 s past, so the length
    // is checked to within a tenth of a second.
    RunFor(HouseAdvertisement::kVideoSeconds - 0.1);
    EXPECT_TRUE(results.empty());
    ASSERT_NE(eng.scene().Find("VideoCountdown"), nullptr);
    RunFor(0.2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(ads.playing());
    // Three more seconds give a second answer or a leftover object time to show up.
    RunFor(3);
    EXPECT_EQ(results, std::vector<bool>{true}) << "exactly once";
    EXPECT_EQ(eng.scene().Find("HouseVideo"), nullptr);
    EXPECT_EQ(eng.scene().objectCount(), before) << "every overlay object is gone";
  }
}

TEST_F(HouseVideoTest, PromotesTheTwoGamesWithMovingPicturesAndCountsDownFromFive) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  Show(ads);
  for (const char* name : {"VideoBackdrop", "VideoHoplinTitle", "VideoStrabonTitle",
                           "VideoCountdown", "VideoCloseButton", "VideoHeader"}) {
    engine::GameObject* o = eng.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->transform().parent(), nullptr);
  }
  // Everything hangs under the main camera, so it moves with it.
  EXPECT_EQ(eng.scene().Find("HouseVideo")->transform().parent(), &camera->transform());
  EXPECT_EQ(eng.scene().Find("VideoHoplinTitle")->GetComponent<engine::TextMesh>()->text, "Hoplin");
  EXPECT_EQ(eng.scene().Find("VideoStrabonTitle")->GetComponent<engine::TextMesh>()->text,
            "Strabon");

  // The component is fetched once and read through the whole run, so the countdown has to change
  // its text in place and not be replaced by a new object.
  auto* countdown = eng.scene().Find("VideoCountdown")->GetComponent<engine::TextMesh>();
  auto x = [&](const char* name) { return eng.scene().Find(name)->transform().localPosition().x; };
  auto y = [&](const char* name) { return eng.scene().Find(name)->transform().localPosition().y; };
  // Comes to 0.5625: an x below -0.5625 is off the left edge and one above 0.5625 is off the
  // right.
  const float aspect = 1080.0f / 1920.0f;  // the view's half-width
  std::vector<std::string> shown{countdown->text};
  // Entry 0 is the position at the start and entry n the one after n seconds, as the loop adds one
  // at every eighth step.
  std::vector<float> hoplinX{x("VideoHoplin")}, strabonX{x("VideoStrabon")};
  std::set<float> ballY, stripeX;
  // Forty steps of an eighth of a second make five seconds. The countdown text is noted only when
  // it changes, so each number should appear once.
  for (int step = 1; step <= 5 * 8; ++step) {
    RunFor(1.0 / 8);
    if (shown.back() != countdown->text) shown.push_back(countdown->text);
    if (step % 8 == 0) {
      hoplinX.push_back(x("VideoHoplin"));
      strabonX.push_back(x("VideoStrabon"));
    }
    // Each picture is sampled while its own game is on view: the ball in steps 1 to 15, the stripe
    // in steps 26 to 40 at the latest part of the run.
    if (step < 2 * 8) ballY.insert(y("VideoHoplinBall"));
    if (step > 3 * 8) stripeX.insert(x("VideoStrabonStripe11"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  // Hoplin comes in to the middle and leaves again; Strabon takes its place.
  EXPECT_LT(hoplinX[0], -aspect);
  EXPECT_NEAR(hoplinX[1], 0, 1e-3);
  EXPECT_LT(hoplinX[4], -aspect);
  EXPECT_GT(strabonX[1], aspect);
  EXPECT_NEAR(strabonX[4], 0, 1e-3);
  // And their pictures move: the ball hops, the stripes slide.
  EXPECT_GT(ballY.size(), 8u);
  // The sets keep distinct positions only, so a picture that stood still would leave a single
  // entry.
  EXPECT_GT(stripeX.size(), 8u);
}

TEST_F(HouseVideoTest, PlaysWithoutTouchingTheHeap) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  Show(ads);
  // Two frames go by before counting starts, so that what the opening allocates is left out.
  Frames(2);
  long allocations = 0;
  {
    // The count is copied out within this scope and checked after it, so the assertions' own
    // allocations are not included.
    testsupport::CountAllocations count;
    // Ends a second before the video does, so its removal and the callback stay out of the count.
    RunFor(HouseAdvertisement::kVideoSeconds - 1);
    allocations = count.count();
  }
  EXPECT_TRUE(ads.playing());
  EXPECT_EQ(allocations, 0) << "everything it moves was made when it opened";
}

TEST_F(HouseVideoTest, TracesTheCallAndTheScreen) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  ads.NotifyRewardedOpportunity("plumo_gameOverScreen");
  EXPECT_EQ(ads.lastOpportunity(), "plumo_gameOverScreen");
  EXPECT_EQ(ads.opportunityCount(), 1);
  Show(ads, "rewarded_for_100_gems");
  RunFor(HouseAdvertisement::kVideoSeconds + 0.5);

  const auto ad = Events("ad");
  // More ad events may follow as the video runs, so only the first two, one for each call, are
  // compared.
  ASSERT_GE(ad.size(), 2u);
  EXPECT_EQ(ad[0]["call"], "NotifyRewardedOpportunity");
  EXPECT_EQ(ad[0]["placement"], "plumo_gameOverScreen");
  EXPECT_EQ(ad[1]["call"], "ShowRewardedVideo");
  EXPECT_EQ(ad[1]["placement"], "rewarded_for_100_gems");
  EXPECT_EQ(ScreenShown("Video"), (std::vector<bool>{true, false}));
}

TEST_F(HouseVideoTest, TheCloseButtonEndsItUnrewardedOnTheFrameLoop) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  const size_t before = eng.scene().objectCount();
  Show(ads);
  RunFor(2);
  engine::TouchControl* close = eng.touchControls().Find("VideoCloseButton");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->Tap());
  EXPECT_TRUE(results.empty()) << "answered from the frame loop, not from the tap";
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{false});
  // Looked up again because the frame may have removed the control, and the earlier pointer would
  // then dangle. Either it is gone or it has to refuse the tap.
  close = eng.touchControls().Find("VideoCloseButton");
  if (close) {
    EXPECT_FALSE(close->Tap()) << "a second tap changes nothing";
  }
  // Runs on past the moment the video would have ended by itself, where a true could still follow
  // the false.
  RunFor(HouseAdvertisement::kVideoSeconds);
  EXPECT_EQ(results, std::vector<bool>{false}) << "and the end never comes";
  EXPECT_EQ(eng.scene().objectCount(), before);
  EXPECT_EQ(eng.touchControls().Find("VideoCloseButton"), nullptr);
  EXPECT_EQ(ScreenShown("Video"), (std::vector<bool>{true, false}));
}

TEST_F(HouseVideoTest, PressesHitTheVideoBeforeTheGameButtonsBehindIt) {
  GameButton behind(eng, *camera);
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  Show(ads);
  Frames(1);
  // The middle of the screen: the backdrop takes it, the game never hears.
  PressAt({540, 960, 0});
  // The point (540, 960) is the centre of a 1080 by 1920 screen, where the game's button lies
  // behind the backdrop. The last press of this test hits the same point and does reach the
  // button.
  EXPECT_EQ(behind.presses, 0);
  EXPECT_TRUE(results.empty());
  PressObject("VideoCloseButton");
  EXPECT_EQ(results, std::vector<bool>{false}) << "a real press answers in its own frame";
  Frames(2);
  PressAt({540, 960, 0});
  EXPECT_EQ(behind.presses, 1) << "the game's button works again once the video is gone";
}

// The game's latest wish for its buttons wins once the video is gone; while
// it plays, the close button must stay touchable.
struct UiInputCase {
  // Whether the game has UI input on when it asks for the video.
  bool atShow;
  // Whether the game turns UI input off while the video plays.
  bool switchedOffMidVideo;
  // What the camera's flag has to be once the video is gone.
  bool after;
};

TEST_F(HouseVideoTest, KeepsUiInputOnWhilePlayingThenLeavesItAsTheGameWants) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  // The third case matters most: input was on at the start and switched off midway. Putting back
  // the value saved at the start would give true, but the game's latest wish is false.
  const UiInputCase cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const UiInputCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.atShow << c.switchedOffMidVideo);
    results.clear();
    camera->uiInputEnabled = c.atShow;
    Show(ads);
    EXPECT_TRUE(camera->uiInputEnabled);
    Frames(1);
    // The game's write lands on the very flag the video needs on. Within the next frame the video
    // has to turn it on again and still remember the wish.
    if (c.switchedOffMidVideo) camera->uiInputEnabled = false;
    Frames(1);
    EXPECT_TRUE(camera->uiInputEnabled);
    ASSERT_TRUE(eng.touchControls().Find("VideoCloseButton")->Tap());
    Frames(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(camera->uiInputEnabled, c.after);
  }
}

TEST_F(HouseVideoTest, ASecondRequestWhilePlayingIsRefusedWithoutDisturbingTheFirst) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  Show(ads);
  // The second request answers into a list of its own, so its refusal cannot be mistaken for the
  // end of the first video.
  std::vector<bool> second;
  ads.ShowRewardedVideo("other", [&](bool r) { second.push_back(r); });
  EXPECT_TRUE(second.empty());
  Frames(2);
  EXPECT_EQ(second, std::vector<bool>{false});
  EXPECT_TRUE(ads.playing());
  RunFor(HouseAdvertisement::kVideoSeconds);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(ScreenShown("Video"), (std::vector<bool>{true, false}));
}

TEST_F(HouseVideoTest, TheCallbackMayAskForTheNextVideo) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  int finished = 0;
  // The callback passes itself on, so it needs a named std::function that it can capture by
  // reference.
  std::function<void(bool)> again = [&](bool rewarded) {
    EXPECT_TRUE(rewarded);
    // The request is made from inside the first video's callback. If that video still counted as
    // playing, this one would be refused and the check for a reward above would fail.
    if (++finished < 2) ads.ShowRewardedVideo("chain", again);
  };
  ads.ShowRewardedVideo("chain", again);
  RunFor(2 * HouseAdvertisement::kVideoSeconds + 1);
  EXPECT_EQ(finished, 2);
  // One opening and one closing for each video, in turn: the second opens only after the first has
  // closed.
  EXPECT_EQ(ScreenShown("Video"), (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(eng.scene().Find("HouseVideo"), nullptr);
}

TEST_F(HouseVideoTest, WithoutACameraNothingIsDrawnAndTheAnswerIsFalse) {
  eng.SetMainCamera(nullptr);
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  Show(ads);
  // Even with no camera to draw under, the refusal waits for the frame loop like any other.
  EXPECT_TRUE(results.empty());
  Frames(2);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(eng.scene().Find("HouseVideo"), nullptr);
}

TEST_F(HouseVideoTest, AVideoWhoseObjectsAreDestroyedEndsUnrewarded) {
  HouseAdvertisement ads(eng, {Mode::Always, 0});
  Show(ads);
  Frames(1);
  // As if the game tore down its camera with everything under it.
  eng.scene().Destroy(*eng.scene().Find("HouseVideo"));
  Frames(2);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(ads.playing());
  EXPECT_EQ(ScreenShown("Video"), (std::vector<bool>{true, false}));
  // Runs through the rest of the normal length to show that the timed end does not answer a second
  // time.
  RunFor(HouseAdvertisement::kVideoSeconds);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(HouseVideoTest, DestroyingTheSdkMidVideoRemovesItsObjectsAndCallsNothing) {
  const size_t before = eng.scene().objectCount();
  {
    HouseAdvertisement ads(eng, {Mode::Always, 0});
    Show(ads);
    Frames(1);
  }
  // The advertisement is gone by now. These frames would bring out a callback or a scene object it
  // had left behind in the engine.
  RunFor(HouseAdvertisement::kVideoSeconds + 1);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(eng.scene().objectCount(), before);
}

}  // namespace
}  // namespace sdktest
