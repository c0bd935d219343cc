/*
 * Drives coroutine sequences through a headless engine one step at a time and checks when each
 * resumes and when its frame is freed. Runner supplies the coroutines; they log named marks
 * stamped with the step number and both clocks, so a test compares when things happened rather
 * than only whether they did. Guard objects inside some of those coroutines raise and lower a
 * shared counter, which shows whether a suspended frame was really destroyed. A typical test makes
 * a runner, starts a sequence under a name, advances frames, then reads the marks, the counter and
 * the running count for that name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Counts its live instances: a sequence's locals must be destroyed when the
// sequence is killed, or frames and their captures leak.
struct Guard {
  explicit Guard(int* live) : live_(live) { ++*live_; }
  // A default copy would not raise the counter, yet its destructor would lower it, so one copy
  // would make the count one too low.
  Guard(const Guard&) = delete;
  ~Guard() { --*live_; }
  int* live_;
};

// The clocks and step number are captured when the mark is made, so a test can read them after
// later steps have moved the engine on.
struct Mark {
  std::string what;
  uint64_t step;
  double gameTime;
  double realTime;
};

// Its coroutines are member functions that use the runner and the pointers passed to them after
// every suspension, so those must outlive the sequence.
class Runner : public Component {
 public:
  explicit Runner(int* live) : live(live) {}
  std::vector<Mark> marks;
  int* live;
  std::function<void(Runner&)> onUpdate;

  void Update() override {
    // Calling an empty std::function throws, so a runner without a hook skips it.
    if (onUpdate) onUpdate(*this);
  }
  void Note(std::string what) {
    marks.push_back({std::move(what), engine().stepCount(), engine().time().time,
                     engine().time().realTime});
  }
  bool Has(const std::string& what) const {
    for (const Mark& m : marks) {
      if (m.what == what) return true;
    }
    return false;
  }
  // Returns the first mark of that name. A missing one yields step 0 and times of -1, so a failed
  // lookup shows up as a wrong value instead of a crash. The reference points into marks and can
  // go stale at the next Note.
  const Mark& Get(const std::string& what) const {
    for (const Mark& m : marks) {
      if (m.what == what) return m;
    }
    static const Mark none{"none", 0, -1, -1};
    return none;
  }

  Sequence Waits(float seconds) {
    // Lives in the coroutine frame across the wait, so the count stays raised until the sequence
    // finishes or is killed.
    Guard g(live);
    Note("begin");
    co_await Wait(seconds);
    Note("end");
  }
  // Leaves count + 1 marks: NextSteps(3) logs begin, next0, next1 and next2, one resume apart.
  Sequence NextSteps(int count) {
    Note("begin");
    for (int i = 0; i < count; ++i) {
      co_await NextFrame();
      Note("next" + std::to_string(i));
    }
  }
  Sequence EndOfSteps() {
    Note("begin");
    co_await EndOfFrame();
    Note("eof1");
    co_await EndOfFrame();
    Note("eof2");
  }
  Sequence NextThenEnd() {
    co_await NextFrame();
    Note("next");
    co_await EndOfFrame();
    Note("eof");
  }
  // Has no way to finish by itself; only a stop, the owner's destruction or the engine's teardown
  // ends it. The tick count equals the number of resumes.
  Sequence Forever(int* ticks) {
    Guard g(live);
    for (;;) {
      co_await NextFrame();
      ++*ticks;
    }
  }
  Sequence StopsItself() {
    Guard g(live);
    Note("before");
    StopSequence("self");
    Note("after-stop");  // the current step still finishes
    // The stop takes effect here: the coroutine suspends and is not resumed, so the mark below
    // must not appear.
    co_await NextFrame();
    Note("never");
  }
  // Rounds 1 and 2 each stop the name and start the next round after their first wait, then end at
  // their second wait. Round 3 skips that branch, so it alone gets to log its tail.
  Sequence Restarts(int round) {
    Note("round" + std::to_string(round));
    co_await NextFrame();
    if (round < 3) {
      // Stop every instance of this name, this one included, then start afresh.
      StopSequence("restart");
      // Must follow the stop: started first, the new round would carry the same name and be
      // stopped with the old one.
      StartSequence("restart", Restarts(round + 1));
    }
    co_await NextFrame();
    Note("tail" + std::to_string(round));
  }
  Sequence StartsMany(int count, int* finished) {
    // Each child runs up to its own wait inside this loop, so the set of sequences grows while the
    // parent is still in the middle of its step.
    for (int i = 0; i < count; ++i) StartSequence("child", Child(finished));
    Note("parent-started-all");
    co_await NextFrame();
    Note("parent-done");
  }
  Sequence Child(int* finished) {
    co_await NextFrame();
    ++*finished;
  }
};

class SequenceTest : public EngineTest {
 protected:
  // Live sequence locals across every runner; outlives the runners.
  int live = 0;
  // The engine owns the runner, so the returned reference is good only until its object is
  // destroyed.
  Runner& MakeRunner(const char* name = "runner") {
    Runner& r = scene().CreateObject(name).AddComponent<Runner>(&live);
    eng.FinishLoading();
    return r;
  }
};

TEST_F(SequenceTest, TheFirstStepRunsInsideStartSequence) {
  Runner& r = MakeRunner();
  r.StartSequence("next", r.NextSteps(1));
  // No frame has run yet, so the single mark can only come from StartSequence itself.
  ASSERT_EQ(r.marks.size(), 1u);
  EXPECT_EQ(r.marks[0].what, "begin");
  EXPECT_EQ(r.RunningCount("next"), 1);
  Frame();
  EXPECT_TRUE(r.Has("next0"));
  EXPECT_EQ(r.RunningCount("next"), 0);
}

TEST_F(SequenceTest, WaitCountsGameSeconds) {
  Runner& r = MakeRunner();
  GameStep(0.0625f);
  r.StartSequence("wait", r.Waits(0.25f));
  // Sixteenths of a second are exact in binary: three steps give 0.1875 s, still short of 0.25,
  // and the fourth lands on it exactly. That is why the difference below can be compared without a
  // tolerance.
  for (int i = 0; i < 3; ++i) GameStep(0.0625f);
  EXPECT_FALSE(r.Has("end"));
  GameStep(0.0625f);
  ASSERT_TRUE(r.Has("end"));
  EXPECT_DOUBLE_EQ(r.Get("end").gameTime - r.Get("begin").gameTime, 0.25);
  EXPECT_EQ(live, 0);
}

TEST_F(SequenceTest, WaitHonoursTheTimeScale) {
  Runner& r = MakeRunner();
  eng.SetTimeScale(0.5f);
  r.StartSequence("wait", r.Waits(0.25f));
  // At half speed the wait needs about 30 frames; the cap of 40 ends the loop if it never
  // finishes.
  for (int i = 0; i < 40 && !r.Has("end"); ++i) Frame();
  ASSERT_TRUE(r.Has("end"));
  // Half speed: a quarter second of game time takes half a real second.
  EXPECT_GE(r.Get("end").realTime, 0.5 - 1e-4);
  // A wait can end only on a step, so it may overrun by up to one step of 1/60 s.
  EXPECT_LT(r.Get("end").realTime, 0.5 + 1.0 / 60 + 1e-4);
  EXPECT_GE(r.Get("end").gameTime, 0.25 - 1e-4);
}

TEST_F(SequenceTest, WaitNeverEndsWhileTimeIsStopped) {
  Runner& r = MakeRunner();
  eng.SetTimeScale(0);
  r.StartSequence("wait", r.Waits(0.01f));
  // Real time passes far beyond the 0.01 s asked for, which shows that the wait does not count it.
  Frames(30);
  EXPECT_FALSE(r.Has("end"));
  eng.SetTimeScale(1);
  Frame();
  EXPECT_TRUE(r.Has("end"));
}

TEST_F(SequenceTest, AZeroWaitStillYieldsUntilTheNextStep) {
  Runner& r = MakeRunner();
  r.StartSequence("wait", r.Waits(0));
  // A wait of zero must still suspend; otherwise both marks would be made inside StartSequence.
  EXPECT_FALSE(r.Has("end"));
  Frame();
  EXPECT_TRUE(r.Has("end"));
}

TEST_F(SequenceTest, NextFrameResumesOneStepLater) {
  Runner& r = MakeRunner();
  Frame();
  r.StartSequence("next", r.NextSteps(3));
  const uint64_t begin = r.Get("begin").step;
  Frame(0.05f);  // three steps in one frame
  ASSERT_TRUE(r.Has("next2"));
  EXPECT_EQ(r.Get("next0").step, begin + 1);
  EXPECT_EQ(r.Get("next1").step, begin + 2);
  EXPECT_EQ(r.Get("next2").step, begin + 3);
}

TEST_F(SequenceTest, ASequenceStartedInUpdateWaitsForTheFollowingStep) {
  Runner& r = MakeRunner();
  r.onUpdate = [](Runner& self) {
    // Clearing the hook makes it fire in one step only, so the second step starts nothing new.
    self.onUpdate = nullptr;
    // The wait is exactly one step long. If the starting step counted, it would already be over at
    // the first check.
    self.StartSequence("wait", self.Waits(1.0f / 64));
    self.StartSequence("next", self.NextSteps(1));
  };
  GameStep(1.0f / 64);
  // The step that started them does not count towards their waits.
  EXPECT_FALSE(r.Has("end"));
  EXPECT_FALSE(r.Has("next0"));
  GameStep(1.0f / 64);
  EXPECT_TRUE(r.Has("end"));
  EXPECT_TRUE(r.Has("next0"));
}

// Reads a tween's value at the end of a step.
class TweenProbe : public Component {
 public:
  float value = 0;
  // Outside the tween's range of 0 to 1, so a probe that never resumed cannot pass for a real
  // reading.
  float seenAtEnd = -1;
  bool laterUpdateRan = false;
  bool laterRanBeforeEnd = false;
  bool started = false;
  void Update() override {
    if (started) return;
    started = true;
    // Linear from 0 to 1 over one second, so the value equals the elapsed time: a step of 0.25 s
    // should leave 0.25. A reading of 0 would mean the sequence resumed before the tweens ran.
    engine().tweens().Value(gameObject(), 0, 1, 1, [this](float v) { value = v; })
        .SetEase(Ease::Linear);
    StartSequence("probe", Probe());
  }
  Sequence Probe() {
    co_await EndOfFrame();
    seenAtEnd = value;
    laterRanBeforeEnd = laterUpdateRan;
    stepAtEnd = engine().stepCount();
  }
  uint64_t stepAtEnd = 0;
};

// Raises a flag from another object's Update, so the probe can tell whether that Update ran before
// its own end-of-frame resume.
class LaterUpdate : public Component {
 public:
  explicit LaterUpdate(TweenProbe* probe) : probe_(probe) {}
  void Update() override { probe_->laterUpdateRan = true; }

 private:
  TweenProbe* probe_;
};

TEST_F(SequenceTest, EndOfFrameResumesAfterUpdatesAndTweensOfTheSameStep) {
  auto& probe = scene().CreateObject("probe").AddComponent<TweenProbe>();
  scene().CreateObject("later").AddComponent<LaterUpdate>(&probe);
  GameStep(0.25f);
  EXPECT_EQ(probe.stepAtEnd, eng.stepCount());
  EXPECT_FLOAT_EQ(probe.seenAtEnd, 0.25f);  // this step's tween pass already ran
  EXPECT_TRUE(probe.laterRanBeforeEnd);     // and every Update of the step
}

TEST_F(SequenceTest, EachEndOfFrameIsTheEndOfADifferentStep) {
  Runner& r = MakeRunner();
  Frame();
  r.StartSequence("eof", r.EndOfSteps());
  Frame();
  ASSERT_TRUE(r.Has("eof1"));
  // The second wait is made during the end of a step and must not be served by that same end, or
  // both marks would share a step.
  EXPECT_FALSE(r.Has("eof2"));
  EXPECT_EQ(r.Get("eof1").step, eng.stepCount());
  Frame();
  EXPECT_EQ(r.Get("eof2").step, eng.stepCount());
}

TEST_F(SequenceTest, EndOfFrameAfterAStepWaitEndsTheSameStep) {
  Runner& r = MakeRunner();
  // The end-of-frame wait is made halfway through a step, after the sequence has resumed, and must
  // still catch the end of that step.
  r.StartSequence("ne", r.NextThenEnd());
  Frame();
  ASSERT_TRUE(r.Has("eof"));
  EXPECT_EQ(r.Get("next").step, r.Get("eof").step);
}

TEST_F(SequenceTest, StoppingANameEndsEveryInstanceAndNothingElse) {
  Runner& r = MakeRunner("r");
  Runner& other = MakeRunner("other");
  int loopTicks = 0, keepTicks = 0, otherTicks = 0;
  for (int i = 0; i < 3; ++i) r.StartSequence("loop", r.Forever(&loopTicks));
  r.StartSequence("keep", r.Forever(&keepTicks));
  other.StartSequence("loop", other.Forever(&otherTicks));
  Frame();
  // Three instances share one counter, so one step adds three.
  EXPECT_EQ(loopTicks, 3);
  EXPECT_EQ(r.RunningCount("loop"), 3);

  r.StopSequence("loop");
  EXPECT_EQ(r.RunningCount("loop"), 0);
  // Five guards were alive: three loops, "keep" and the other runner's loop.
  EXPECT_EQ(live, 2);  // the stopped frames are gone at once; "keep" and other remain
  Frames(2);
  EXPECT_EQ(loopTicks, 3);
  // One tick before the stop and two after it; the other runner's loop has the same name and is
  // equally untouched.
  EXPECT_EQ(keepTicks, 3);
  EXPECT_EQ(otherTicks, 3);
  EXPECT_EQ(other.RunningCount("loop"), 1);

  r.StopSequence("nothing-by-this-name");
  EXPECT_EQ(r.RunningCount("keep"), 1);
}

TEST_F(SequenceTest, ASequenceThatStopsItsOwnNameFinishesItsStepAndEnds) {
  Runner& r = MakeRunner();
  r.StartSequence("self", r.StopsItself());
  EXPECT_TRUE(r.Has("after-stop"));
  EXPECT_EQ(r.RunningCount("self"), 0);
  // Freed before any frame has run, as soon as the sequence suspends after its own stop.
  EXPECT_EQ(live, 0);
  Frames(3);
  EXPECT_FALSE(r.Has("never"));
}

TEST_F(SequenceTest, ASequenceThatStopsItsOwnNameCanStartItAgain) {
  Runner& r = MakeRunner();
  r.StartSequence("restart", r.Restarts(1));
  // Two restarts and the last round's two waits take four steps; the rest is slack in which a
  // stray tail would show.
  Frames(8);
  // Each restart kills the instance that made it; only the last reaches its tail.
  EXPECT_TRUE(r.Has("round1"));
  EXPECT_TRUE(r.Has("round2"));
  EXPECT_TRUE(r.Has("round3"));
  EXPECT_FALSE(r.Has("tail1"));
  EXPECT_FALSE(r.Has("tail2"));
  EXPECT_TRUE(r.Has("tail3"));
  EXPECT_EQ(r.RunningCount("restart"), 0);
}

TEST_F(SequenceTest, ASequenceCanStartMoreSequencesThanTheSchedulerReserved) {
  Runner& r = MakeRunner();
  int finished = 0;
  r.StartSequence("parent", r.StartsMany(300, &finished));
  EXPECT_TRUE(r.Has("parent-started-all"));
  EXPECT_EQ(r.RunningCount("child"), 300);
  Frame();
  // The children and their parent all waited for the same next step, so one frame finishes them
  // and leaves the scheduler empty.
  EXPECT_EQ(finished, 300);
  EXPECT_TRUE(r.Has("parent-done"));
  EXPECT_EQ(eng.sequences().size(), 0u);
}

TEST_F(SequenceTest, DestroyingTheOwnerKillsItsSequences) {
  Runner& r = MakeRunner();
  int ticks = 0;
  r.StartSequence("loop", r.Forever(&ticks));
  r.StartSequence("wait", r.Waits(10));
  Frame();
  ASSERT_EQ(ticks, 1);
  ASSERT_EQ(live, 2);

  // Destruction is deferred, so the next frame still ticks the loop once. After that frame r is
  // gone, and the checks use only the test's own counters.
  scene().Destroy(r.gameObject());
  Frame();
  EXPECT_EQ(ticks, 2);  // alive until the end of this frame
  EXPECT_EQ(live, 0);   // then both frames were freed, locals and all
  Frames(5);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(eng.sequences().size(), 0u);
}

TEST_F(SequenceTest, ADeactivatedOwnerKeepsItsSequences) {
  // A pooled effect switched off early must still be able to finish and
  // return itself, so only destruction ends an owner's sequences.
  GameObject& parent = scene().CreateObject("parent");
  Runner& r = scene().CreateObject("r", &parent.transform()).AddComponent<Runner>(&live);
  eng.FinishLoading();
  r.StartSequence("wait", r.Waits(0.05f));
  // Switches off the parent, so the runner becomes inactive through the hierarchy and not by its
  // own flag.
  parent.SetActive(false);
  Frames(6);
  EXPECT_TRUE(r.Has("end"));
  EXPECT_EQ(live, 0);
}

TEST_F(SequenceTest, ShuttingTheEngineDownFreesSuspendedSequences) {
  auto platform2 = std::make_unique<backends::HeadlessPlatform>();
  auto engine2 = std::make_unique<Engine>(*platform2, 1);
  Runner& r = engine2->scene().CreateObject("r").AddComponent<Runner>(&live);
  int ticks = 0;
  r.StartSequence("loop", r.Forever(&ticks));
  r.StartSequence("wait", r.Waits(5));
  engine2->Frame(1.0f / 60, {});
  EXPECT_EQ(live, 2);
  // The counter belongs to the fixture, so it can still be read after the engine is gone. The
  // engine goes before the platform it was built on.
  engine2.reset();
  EXPECT_EQ(live, 0);
}

TEST_F(SequenceTest, StepWaitsAreMeasuredPerEngine) {
  // Another engine has already run: its step numbers must not leak into ours.
  {
    backends::HeadlessPlatform otherPlatform;
    Engine other(otherPlatform, 1);
    other.Frame(1.0f / 60, {});
  }
  backends::HeadlessPlatform freshPlatform;
  Engine fresh(freshPlatform, 1);
  Runner& r = fresh.scene().CreateObject("r").AddComponent<Runner>(&live);
  fresh.FinishLoading();
  r.StartSequence("next", r.NextSteps(1));
  // Half a step long, so a single frame must end both this wait and the step wait.
  r.StartSequence("wait", r.Waits(1.0f / 120));
  fresh.Frame(1.0f / 60, {});
  EXPECT_TRUE(r.Has("next0"));
  EXPECT_TRUE(r.Has("end"));
}

}  // namespace
}  // namespace enginetest
