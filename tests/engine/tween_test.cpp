/*
 * Checks tweens from their easing curves up to whole chains of them on scene objects. A test
 * starts a tween through `eng.tweens()`, sets its ease and callbacks on the returned builder, then
 * advances game time and reads back the object, the callback counts or `activeCount()`. Much of it
 * concerns time: what a step leaves over after one tween ends goes to the tween its completion
 * starts. The rest covers lifetime, namely cancelling, destroyed targets and builders held too
 * long. Step lengths are often binary fractions such as 0.125, so sums of them are exact.
 */
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

class EasingTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingTable, Evaluates) {
  const EaseCase& k = GetParam();
  EXPECT_NEAR(Evaluate(k.ease, k.t), k.expected, 1e-5f)
      << "ease " << static_cast<int>(k.ease) << " at t=" << k.t;
}

// Midpoints are worked out from the curve formulas: InQuint at 0.5 is 0.5^5 = 0.03125, and
// OutQuint is its mirror, 1 - 0.03125 = 0.96875. The InOut curves squeeze the In curve into the
// first half at half height, so InOutQuint at 0.25 is 0.03125 / 2 = 0.015625.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingTable,
    ::testing::Values(
        EaseCase{Ease::Linear, 0, 0}, EaseCase{Ease::Linear, 0.25f, 0.25f},
        EaseCase{Ease::Linear, 1, 1},
        EaseCase{Ease::InSine, 0, 0}, EaseCase{Ease::InSine, 0.5f, 0.2928932f},
        EaseCase{Ease::InSine, 1, 1},
        EaseCase{Ease::OutSine, 0, 0}, EaseCase{Ease::OutSine, 0.5f, 0.7071068f},
        EaseCase{Ease::OutSine, 1, 1},
        EaseCase{Ease::InOutSine, 0, 0}, EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
        EaseCase{Ease::InOutSine, 0.5f, 0.5f}, EaseCase{Ease::InOutSine, 1, 1},
        EaseCase{Ease::InQuad, 0, 0}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
        EaseCase{Ease::InQuad, 1, 1},
        EaseCase{Ease::OutQuad, 0, 0}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
        EaseCase{Ease::OutQuad, 1, 1},
        EaseCase{Ease::InOutQuad, 0, 0}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
        EaseCase{Ease::InOutQuad, 0.5f, 0.5f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
        EaseCase{Ease::InOutQuad, 1, 1},
        EaseCase{Ease::InQuint, 0, 0}, EaseCase{Ease::InQuint, 0.5f, 0.03125f},
        EaseCase{Ease::InQuint, 1, 1},
        EaseCase{Ease::OutQuint, 0, 0}, EaseCase{Ease::OutQuint, 0.5f, 0.96875f},
        EaseCase{Ease::OutQuint, 1, 1},
        EaseCase{Ease::InOutQuint, 0, 0}, EaseCase{Ease::InOutQuint, 0.25f, 0.015625f},
        EaseCase{Ease::InOutQuint, 0.5f, 0.5f}, EaseCase{Ease::InOutQuint, 0.75f, 0.984375f},
        EaseCase{Ease::InOutQuint, 1, 1},
        // One case in each of the four arcs of the bounce.
        EaseCase{Ease::OutBounce, 0, 0}, EaseCase{Ease::OutBounce, 0.2f, 0.3025f},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::OutBounce, 0.9f, 0.988125f},
        EaseCase{Ease::OutBounce, 0.95f, 0.9845313f}, EaseCase{Ease::OutBounce, 1, 1},
        // Outside 0..1 the curves hold their ends.
        EaseCase{Ease::OutQuad, -0.5f, 0}, EaseCase{Ease::OutQuad, 1.5f, 1},
        EaseCase{Ease::OutBounce, 2, 1}, EaseCase{Ease::InSine, -1, 0}));

class TweenTest : public EngineTest {
 protected:
  GameObject& Object(const char* name = "o") { return scene().CreateObject(name); }
};

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  GameObject& o = Object();
  float v = -1;
  eng.tweens().Value(o, 0, 1, 1, [&v](float x) { v = x; });
  GameStep(0.5f);
  // No ease was set, so this is OutQuad at half time: 1 - (1 - 0.5)^2 = 0.75. Linear would give
  // 0.5.
  EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(TweenTest, CompletionFiresOnceAtTheExactEndValue) {
  GameObject& o = Object();
  int completions = 0;
  float lastProgress = -1;
  eng.tweens().MoveLocalY(o.transform(), 4, 0.5f)
      .SetEase(Ease::OutBounce)
      .OnUpdate([&lastProgress](float e) { lastProgress = e; })
      .OnComplete([&completions] { ++completions; });
  EXPECT_TRUE(eng.tweens().IsTweening(o));
  GameStep(0.25f);
  EXPECT_EQ(completions, 0);
  // The total is now 0.625 s against a length of 0.5 s. Progress must be held at 1, so both the
  // last update and the position land on the end value and not past it.
  GameStep(0.375f);  // overshoots the end
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(o.transform().localPosition().y, 4);
  EXPECT_FLOAT_EQ(lastProgress, 1);
  // Further steps would show a second completion if the finished tween were still being advanced.
  GameStep(0.25f);
  GameStep(0.25f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(eng.tweens().IsTweening(o));
  EXPECT_EQ(eng.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, AZeroLengthTweenCompletesOnTheNextPass) {
  GameObject& o = Object();
  int completions = 0;
  // The completion is attached after Scale returns, so a tween that finished inside that call
  // would have had no callback to fire.
  eng.tweens().Scale(o.transform(), {2, 3, 4}, 0).OnComplete([&completions] { ++completions; });
  Frame();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(Near(o.transform().localScale(), {2, 3, 4}));
}

// Two chained 0.125 s halves of a hop.
class Hop : public Component {
 public:
  int landed = 0;
  double landedAt = -1;
  // The fall is created inside the rise's completion, so it can take over the time that step had
  // left. Both callbacks hold `this`, so the component has to outlive the hop.
  void Go() {
    engine().tweens().MoveLocalY(transform(), 1, 0.125f).SetEase(Ease::Linear).OnComplete([this] {
      engine().tweens().MoveLocalY(transform(), 0, 0.125f).SetEase(Ease::Linear).OnComplete([this] {
        ++landed;
        landedAt = engine().time().time;
      });
    });
  }
};

TEST_F(TweenTest, AChainedTweenInheritsTheLeftoverTime) {
  Hop& hop = Object().AddComponent<Hop>();
  hop.Go();
  // Coarse steps of 0.09375 s: the rise ends 0.0625 s into the second step.
  GameStep(0.09375f);
  GameStep(0.09375f);
  EXPECT_EQ(hop.landed, 0);
  // That leftover is half of the fall already.
  EXPECT_FLOAT_EQ(hop.transform().localPosition().y, 0.5f);
  // The total reaches 0.28125 s, past the 0.25 s the two halves need, so the hop lands in this
  // step.
  GameStep(0.09375f);
  EXPECT_EQ(hop.landed, 1);
  EXPECT_FLOAT_EQ(hop.transform().localPosition().y, 0);
}

TEST_F(TweenTest, ChainedTweensKeepExactTimeAtFrameRateSteps) {
  Hop& hop = Object().AddComponent<Hop>();
  hop.Go();
  // Coarse frames, each split by the engine into 1/60 s steps.
  while (hop.landed == 0 && eng.time().time < 1) {
    Frame(0.1f);
    const double t = eng.time().time;
    // Samples only the fall, and keeps 1e-4 s away from both ends, where rounding could put the
    // time on the other side of the turn or landing. At t = 0.2 the fall has had 0.075 of its
    // 0.125 s, so y should be 0.4. Time lost at the changeover would show as a higher y.
    if (t > 0.125 + 1e-4 && t < 0.25 - 1e-4) {
      // Linear fall: its position says exactly how much time it has had.
      EXPECT_NEAR(hop.transform().localPosition().y, 1 - (t - 0.125) / 0.125, 1e-3) << t;
    }
  }
  ASSERT_EQ(hop.landed, 1);
  // Lands in the first step that reaches 0.25 s.
  EXPECT_GE(hop.landedAt, 0.25 - 1e-4);
  // Restarting the fall on a fresh step, without the leftover, could push the landing beyond this
  // one-step margin.
  EXPECT_LT(hop.landedAt, 0.25 + 1.0 / 60);
}

TEST_F(TweenTest, ManyShortChainedTweensCanAllFinishInOneStep) {
  GameObject& o = Object();
  int done = 0;
  // A chain without an end: each completion counts itself and starts the next link, so only
  // running out of time in the step stops it.
  struct Chain {
    Tweens* tweens;
    GameObject* o;
    int* done;
    void Next() const {
      // The callback needs its own copy, because the first Chain is a temporary that is gone once
      // its statement ends. The captured copy is const inside the lambda, which is why Next() is
      // const.
      Chain self = *this;
      tweens->Value(*o, 0, 1, 0.125f, [](float) {}).OnComplete([self] {
        ++*self.done;
        self.Next();
      });
    }
  };
  Chain{&eng.tweens(), &o, &done}.Next();
  // 0.5 s is exactly four 0.125 s links; the fifth has not begun.
  GameStep(0.5f);
  EXPECT_EQ(done, 4);
  // The one active tween is the fifth link, started by the fourth completion with no time left to
  // use.
  EXPECT_EQ(eng.tweens().activeCount(), 1u);
  GameStep(0.125f);
  EXPECT_EQ(done, 5);
}

TEST_F(TweenTest, ATweenMadeInUpdateAdvancesInTheSameStep) {
  GameObject& o = Object();
  struct Starter : Component {
    bool made = false;
    void Update() override {
      // Without this guard every later Update would start another tween from wherever the object
      // had got to.
      if (made) return;
      made = true;
      engine().tweens().MoveLocalX(transform(), 1, 1).SetEase(Ease::Linear);
    }
  };
  o.AddComponent<Starter>();
  GameStep(0.25f);
  // A quarter of the way after one step shows that tweens are advanced after Update. In the
  // opposite order x would still be 0.
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.25f);
}

TEST_F(TweenTest, CancelKillsOneObjectsTweensWithoutCompleting) {
  GameObject& a = Object("a");
  GameObject& b = Object("b");
  int aDone = 0, bDone = 0;
  eng.tweens().MoveLocalX(a.transform(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
  eng.tweens().Scale(a.transform(), {2, 2, 2}, 1).OnComplete([&] { ++aDone; });
  eng.tweens().MoveLocalX(b.transform(), 1, 1).OnComplete([&] { ++bDone; });
  GameStep(0.5f);
  // Takes the object, not a tween, so the move and the scale on `a` both end here. `b` runs on and
  // completes at 1.5 s in the next step.
  eng.tweens().Cancel(a);
  EXPECT_FALSE(eng.tweens().IsTweening(a));
  EXPECT_TRUE(eng.tweens().IsTweening(b));
  GameStep(1);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.5f);  // left where it was
}

TEST_F(TweenTest, CancelAllKillsEverything) {
  GameObject& a = Object("a");
  GameObject& b = Object("b");
  int done = 0;
  eng.tweens().MoveLocalX(a.transform(), 1, 1).OnComplete([&] { ++done; });
  eng.tweens().MoveLocalX(b.transform(), 1, 1).OnComplete([&] { ++done; });
  eng.tweens().CancelAll();
  EXPECT_EQ(eng.tweens().activeCount(), 0u);
  GameStep(2);
  EXPECT_EQ(done, 0);
  // No step ran before the cancel, so the object never left its starting point.
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0);
}

TEST_F(TweenTest, CancellingFromACompletionStopsTheChainItStarted) {
  GameObject& o = Object();
  int second = 0;
  eng.tweens().MoveLocalX(o.transform(), 1, 0.125f).OnComplete([&] {
    eng.tweens().MoveLocalX(o.transform(), 2, 0.125f).OnComplete([&] { ++second; });
    // Cancels the tween made one line earlier, while the completion of the first is still running.
    // The 0.5 s step has 0.375 s left at this point, enough to finish the second tween and take x
    // to 2 if it survived.
    eng.tweens().Cancel(o);
  });
  GameStep(0.5f);
  GameStep(0.5f);
  EXPECT_EQ(second, 0);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 1);
}

TEST_F(TweenTest, ATweenDiesWithItsDestroyedTarget) {
  GameObject& o = Object();
  Transform& child = scene().CreateObject("child", &o.transform()).transform();
  int done = 0;
  int sets = 0;
  // Value writes to no part of `o`; the object is passed as the owner whose destruction ends the
  // tween.
  eng.tweens().Value(o, 0, 1, 1, [&sets](float) { ++sets; }).OnComplete([&] { ++done; });
  // A transform tween on a child: touching it after the destroy would be a use-after-free.
  eng.tweens().Move(child, {5, 5, 5}, 1).OnComplete([&] { ++done; });
  GameStep(0.25f);
  const int setsBefore = sets;
  scene().Destroy(o);
  GameStep(0.25f);  // still alive during this step
  GameStep(2);
  EXPECT_EQ(done, 0);
  // One more set comes from the step in which the object was still alive, and none from the 2 s
  // step, which would otherwise have completed both tweens.
  EXPECT_EQ(sets, setsBefore + 1);
  EXPECT_EQ(eng.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, RotationGoesTheShortWayRound) {
  GameObject& o = Object();
  o.transform().SetEulerAngles({0, 0, 350});
  eng.tweens().Rotate(o.transform(), {0, 0, 10}, 1).SetEase(Ease::Linear);
  GameStep(0.25f);
  // From 350° to 10° is 20° forwards but 340° back, so a quarter of the time gives 355°. AngleGap
  // compares around the circle: at the halfway point the angle may read as just above 0 or just
  // below 360.
  EXPECT_NEAR(AngleGap(o.transform().eulerAngles().z, 355), 0, 0.05f);
  GameStep(0.25f);
  EXPECT_NEAR(AngleGap(o.transform().eulerAngles().z, 0), 0, 0.05f);
  GameStep(0.25f);
  EXPECT_NEAR(o.transform().eulerAngles().z, 5, 0.05f);
  GameStep(0.25f);
  EXPECT_NEAR(o.transform().eulerAngles().z, 10, 0.05f);
}

TEST_F(TweenTest, WorldAndLocalRotationTweensUnderATurnedParent) {
  Transform& parent = Object("p").transform();
  parent.SetEulerAngles({0, 90, 0});
  Transform& world = scene().CreateObject("w", &parent).transform();
  Transform& local = scene().CreateObject("l", &parent).transform();
  eng.tweens().Rotate(world, {0, 0, 0}, 0.5f);
  eng.tweens().RotateLocal(local, {0, 0, 0}, 0.5f);
  GameStep(1);
  // The same zero target means different things: the world tween has to undo the parent's 90°
  // turn, while the local one ends aligned with the parent and so keeps that turn.
  EXPECT_TRUE(SameRotation(world.rotation(), Quaternion::Identity()));
  EXPECT_TRUE(SameRotation(local.rotation(), Quaternion::Euler(0, 90, 0)));
}

TEST_F(TweenTest, MoveTweensReachWorldAndLocalTargets) {
  Transform& parent = Object("p").transform();
  parent.SetPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& w = scene().CreateObject("w", &parent).transform();
  Transform& l = scene().CreateObject("l", &parent).transform();
  w.SetLocalPosition({0, 0, 7});
  eng.tweens().Move(w, {1, 2, 3}, 0.5f);
  eng.tweens().MoveLocal(l, {1, 2, 3}, 0.5f);
  eng.tweens().MoveLocalY(w, 9, 0.25f);  // a later tween on one axis wins that axis
  GameStep(1);
  EXPECT_TRUE(Near(l.localPosition(), {1, 2, 3}));
  EXPECT_TRUE(Near(l.position(), {12, 4, 6}));
  // The tween on local y must leave the other axes to Move. Under the parent's offset and scale,
  // world x = 1 is local (1 - 10) / 2 = -4.5, and world z = 3 is local 1.5.
  EXPECT_NEAR(w.position().x, 1, 1e-4f);
  EXPECT_NEAR(w.position().z, 3, 1e-4f);
}

TEST_F(TweenTest, ColourAndAlphaTweens) {
  GameObject& o = Object();
  Color tint{1, 0, 0, 1};
  Color seen{};
  // Alpha writes straight into `tint`, changing only its alpha, so the colour must live as long as
  // the tween. ColorTo hands each value to its callback instead.
  eng.tweens().Alpha(o, tint, 0, 0.5f).SetEase(Ease::Linear);
  eng.tweens().ColorTo(o, {0, 0, 0, 0}, {1, 1, 1, 1}, 0.5f, [&seen](Color c) { seen = c; })
      .SetEase(Ease::Linear);
  GameStep(0.25f);
  EXPECT_FLOAT_EQ(tint.a, 0.5f);
  EXPECT_FLOAT_EQ(tint.r, 1);
  EXPECT_EQ(seen, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  GameStep(0.25f);
  EXPECT_FLOAT_EQ(tint.a, 0);
  EXPECT_EQ(seen, (Color{1, 1, 1, 1}));
}

TEST_F(TweenTest, TweensRunOnGameTime) {
  GameObject& o = Object();
  eng.tweens().MoveLocalX(o.transform(), 1, 0.5f);
  // Frames still run but add no game time, so the tween must neither move nor be dropped.
  eng.SetTimeScale(0);
  Frames(10);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0);
  EXPECT_TRUE(eng.tweens().IsTweening(o));
}

TEST_F(TweenTest, ABuilderOfAFinishedTweenChangesNothing) {
  GameObject& o = Object();
  TweenBuilder first = eng.tweens().MoveLocalX(o.transform(), 1, 0.125f);
  GameStep(0.25f);
  int calls = 0;
  // Its slot now holds a newer tween; the stale builder must not reach it.
  eng.tweens().MoveLocalX(o.transform(), 2, 1).SetEase(Ease::Linear);
  first.OnComplete([&calls] { ++calls; }).SetEase(Ease::InQuint);
  GameStep(0.5f);
  // The newer tween runs from 1 to 2, so half its time gives 1.5. Had the stale builder's InQuint
  // reached it, x would be about 1.03.
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 1.5f);
  GameStep(1);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace enginetest
