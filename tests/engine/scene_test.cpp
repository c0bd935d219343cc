/*
 * Checks the life of scene objects and components: creation, waking, starting, updating, switching
 * on and off, and destruction. Most tests build a small hierarchy, hang recorders on it that write
 * "name:event" into the fixture's log, run frames, and compare the log with the exact order
 * expected. Small helper components act from inside Update or Awake, to check changes made while
 * the engine is in the middle of a pass. Waking happens at FinishLoading or when a template is
 * instantiated, starting happens at a frame's start pass, and destruction takes effect at the end
 * of a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using Log = std::vector<std::string>;

// Recorders are given the address of this log, so one log holds the events of several objects in
// the order they happened.
class SceneTest : public EngineTest {
 protected:
  Log log;
  // Matches whole entries, so "a:update" does not count "aa:update".
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
};

// Runs a function in its Update.
class OnUpdate : public Component {
 public:
  explicit OnUpdate(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Update() override {
    // An empty function is skipped, since calling an empty std::function throws.
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

TEST_F(SceneTest, DestroyedHandlesTestFalseOnlyAfterTheFrame) {
  GameObject& parent = scene().CreateObject("parent");
  GameObject& child = scene().CreateObject("child", &parent.transform());
  auto& rec = child.AddComponent<Recorder>(&log, "child");
  // Handles to the parent, the child and the child's component are taken before the destroy, so
  // each kind is tested against the same event.
  const ObjectRef parentRef(&parent);
  const ObjectRef childRef(&child);
  const Ref<Recorder> recRef(&rec);
  eng.FinishLoading();
  EXPECT_EQ(scene().objectCount(), 2u);

  scene().Destroy(parent);
  scene().Destroy(parent);  // twice is harmless
  // Destroy only marks the object for removal; until the frame ends, the handles still lead to
  // live objects.
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(childRef);
  EXPECT_TRUE(recRef);

  Frame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);  // children go with their parent
  EXPECT_FALSE(recRef);
  // A dead handle gives null rather than the old address, so callers can test it before use.
  EXPECT_EQ(recRef.get(), nullptr);
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, ObjectsUpdatingLaterInTheFrameStillSeeADestroyedObject) {
  // The killer is created first and so updates first, which puts the destroy ahead of the victim's
  // turn in the same frame.
  GameObject& killer = scene().CreateObject("killer");
  GameObject& victim = scene().CreateObject("victim");
  victim.AddComponent<Recorder>(&log, "victim");
  const ObjectRef victimRef(&victim);
  bool seenAliveAfterDestroy = false;
  killer.AddComponent<OnUpdate>([&] {
    // The killer goes on updating in later frames, when the handle is dead and must not be
    // dereferenced.
    if (victimRef) {
      scene().Destroy(*victimRef);
      seenAliveAfterDestroy = static_cast<bool>(victimRef);
    }
  });
  eng.FinishLoading();

  Frame();
  EXPECT_TRUE(seenAliveAfterDestroy);
  EXPECT_EQ(Count("victim:update"), 1);  // its last Update still ran
  EXPECT_FALSE(victimRef);
  Frames(3);
  // Three more frames add nothing, so the victim's update count stays at 1.
  EXPECT_EQ(Count("victim:update"), 1);
}

TEST_F(SceneTest, AReusedSlotDoesNotReviveOldHandles) {
  GameObject& first = scene().CreateObject("first");
  const ObjectRef old(&first);
  scene().Destroy(first);
  // The slot is freed only when the frame ends, so this must run before the second object is
  // created.
  Frame();
  GameObject& second = scene().CreateObject("second");
  const ObjectRef fresh(&second);
  EXPECT_FALSE(old);
  EXPECT_TRUE(fresh);
  // A handle must identify the object and not just its place, or the old one would now equal the
  // new one.
  EXPECT_FALSE(old == fresh);
  EXPECT_EQ(fresh.get(), &second);
}

// The frame keeps a list of the components that update; it must run them as
// a walk over the slots would, seeing what earlier Updates switched.
TEST_F(SceneTest, UpdatesRunInSlotOrderAndSeeWhatEarlierOnesSwitched) {
  GameObject& first = scene().CreateObject("first");
  GameObject& gone = scene().CreateObject("gone");
  GameObject& late = scene().CreateObject("late");
  GameObject& woken = scene().CreateObject("woken");
  GameObject& idle = scene().CreateObject("idle");
  first.AddComponent<Recorder>(&log, "first");
  gone.AddComponent<Recorder>(&log, "gone");
  late.AddComponent<Recorder>(&log, "late");
  Recorder& wokenRec = woken.AddComponent<Recorder>(&log, "woken");
  Recorder& idleRec = idle.AddComponent<Recorder>(&log, "idle");
  // Makes the switching below happen in a single chosen frame rather than in each one.
  bool switchNow = false;
  // Later in first's slot than its recorder: it switches objects further on.
  first.AddComponent<OnUpdate>([&] {
    if (!switchNow) return;
    switchNow = false;
    late.SetActive(false);
    woken.SetActive(true);
    idleRec.SetEnabled(true);
  });
  eng.FinishLoading();
  // Gets the start entries out of the way, so that later logs can be compared on updates alone.
  Frame();  // every component starts
  // Sets up one object that is off and one component that is disabled, the two ways of being
  // skipped that the switch must undo in mid-frame.
  woken.SetActive(false);
  idleRec.SetEnabled(false);
  scene().Destroy(gone);
  // Ends with the destroyed object's slot free, ready to be taken again.
  Frame();
  // A new object takes the freed slot: it updates between first and late.
  GameObject& reused = scene().CreateObject("reused");
  reused.AddComponent<Recorder>(&log, "reused");
  Frame();  // it starts
  log.clear();

  switchNow = true;
  Frame();
  // First's recorder runs before the switch. Late is turned off before its turn and so is missing,
  // while woken and idle are turned on before theirs and run in this same frame. Reused comes
  // second because it holds the slot that gone had.
  EXPECT_EQ(log, (Log{"first:update", "reused:update", "woken:update", "idle:update"}));
  log.clear();
  // Nothing switches this time, so the same list shows that the changes last beyond the frame that
  // made them.
  Frame();
  EXPECT_EQ(log, (Log{"first:update", "reused:update", "woken:update", "idle:update"}));
  // Switching the object off and on left the component's own enabled flag alone.
  EXPECT_TRUE(wokenRec.enabled());
}

TEST_F(SceneTest, FindingByTagAndNameSkipsInactiveObjects) {
  GameObject& off = scene().CreateObject("block");
  off.SetTag("Block");
  off.SetActive(false);
  GameObject& hiddenParent = scene().CreateObject("hidden");
  hiddenParent.SetActive(false);
  // This object's own flag is on; only its parent hides it. Searches must therefore go by the
  // state in the hierarchy.
  GameObject& underHidden = scene().CreateObject("block", &hiddenParent.transform());
  underHidden.SetTag("Block");
  GameObject& on1 = scene().CreateObject("block");
  on1.SetTag("Block");
  GameObject& on2 = scene().CreateObject("other");
  on2.SetTag("Block");
  scene().CreateObject("plain");

  // Two inactive objects with this tag were created earlier, so returning on1 shows that they were
  // passed over.
  EXPECT_EQ(scene().FindWithTag("Block"), &on1);
  EXPECT_EQ(scene().Find("block"), &on1);
  EXPECT_EQ(scene().FindWithTag("Nothing"), nullptr);
  EXPECT_EQ(scene().Find("hidden"), nullptr);

  std::vector<GameObject*> found;
  scene().FindAllActiveWithTag("Block", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&on1, &on2}));

  // Appends, so callers can reuse a buffer.
  hiddenParent.SetActive(true);
  scene().FindAllActiveWithTag("Block", found);
  // The 2 pointers already there stay, and 3 more follow: the object under the shown parent, on1
  // and on2. The one still switched off is left out.
  EXPECT_EQ(found.size(), 5u);
  // Comparing a tag works on an inactive object too; only the searches care about activity.
  EXPECT_TRUE(off.CompareTag("Block"));
  EXPECT_TRUE(scene().CreateObject("x").CompareTag("Untagged"));
}

TEST_F(SceneTest, TemplateInstanceWakesOnlyAfterItsWholeHierarchyExists) {
  // Starts at -1, so a 0 later proves both that the builder ran and that nothing had woken by its
  // end.
  int awakeDuringBuild = -1;
  Template tmpl{"tower", [&](Scene& s) -> GameObject& {
                  GameObject& root = s.CreateObject("root");
                  root.AddComponent<Recorder>(&log, "root");
                  GameObject& mid = s.CreateObject("mid", &root.transform());
                  mid.AddComponent<Recorder>(&log, "mid");
                  GameObject& top = s.CreateObject("top", &mid.transform());
                  top.AddComponent<Recorder>(&log, "top");
                  awakeDuringBuild = static_cast<int>(log.size());
                  return root;
                }};
  // Waking is complete when Instantiate returns, without a call to FinishLoading.
  GameObject& root = scene().Instantiate(tmpl);
  EXPECT_EQ(awakeDuringBuild, 0);
  // Parents wake before their children, which is also the order the builder made them in.
  EXPECT_EQ(log, (Log{"root:awake", "mid:awake", "top:awake"}));
  EXPECT_EQ(root.name(), "root");
}

// Looks for a sibling's component in Awake: it must already exist.
class NeedsChild : public Component {
 public:
  // The search goes down from this component's own object and happens once, so a child made after
  // Awake would be missed.
  void Awake() override { found = gameObject().GetComponentInChildren<Recorder>() != nullptr; }
  bool found = false;
};

TEST_F(SceneTest, AwakeCanSeeObjectsMadeLaterInTheSameTemplate) {
  NeedsChild* needs = nullptr;
  Template tmpl{"t", [&](Scene& s) -> GameObject& {
                  GameObject& root = s.CreateObject("root");
                  // The child is created after this component. Were Awake to run inside
                  // AddComponent, the lookup would find nothing.
                  needs = &root.AddComponent<NeedsChild>();
                  s.CreateObject("child", &root.transform()).AddComponent<Recorder>(&log, "c");
                  return root;
                }};
  scene().Instantiate(tmpl, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
  ASSERT_NE(needs, nullptr);
  EXPECT_TRUE(needs->found);
  EXPECT_TRUE(Near(needs->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(NearAngles(needs->transform().eulerAngles(), {0, 90, 0}));
}

// Instantiates another template from its Awake.
class Spawner : public Component {
 public:
  // The template is borrowed and must still exist when Awake runs.
  explicit Spawner(const Template* inner) : inner_(inner) {}
  // Starts a second instantiation while the outer one is still waking its own components.
  void Awake() override { gameObject().scene().Instantiate(*inner_); }

 private:
  const Template* inner_;
};

TEST_F(SceneTest, AnInstantiateInsideAwakeWakesEverythingOnce) {
  Template inner{"inner", [&](Scene& s) -> GameObject& {
                   GameObject& o = s.CreateObject("inner");
                   o.AddComponent<Recorder>(&log, "inner");
                   return o;
                 }};
  Template outer{"outer", [&](Scene& s) -> GameObject& {
                   GameObject& o = s.CreateObject("outer");
                   o.AddComponent<Spawner>(&inner);
                   s.CreateObject("after", &o.transform()).AddComponent<Recorder>(&log, "after");
                   return o;
                 }};
  scene().Instantiate(outer);
  // The inner instance wakes within the spawner's Awake, so it comes before "after", which was
  // still waiting its turn. Each appears once: the nested call neither wakes the outer's remaining
  // components early nor leaves them to be woken twice.
  EXPECT_EQ(log, (Log{"inner:awake", "after:awake"}));
  eng.FinishLoading();  // nothing left pending
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(SceneTest, SceneObjectsWakeInCreationOrderWhenLoadingFinishes) {
  scene().CreateObject("a").AddComponent<Recorder>(&log, "a");
  scene().CreateObject("b").AddComponent<Recorder>(&log, "b");
  // Outside a template, objects made during loading stay unwoken until loading finishes.
  EXPECT_TRUE(log.empty());
  eng.FinishLoading();
  EXPECT_EQ(log, (Log{"a:awake", "b:awake"}));
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstUpdate) {
  scene().CreateObject("a").AddComponent<Recorder>(&log, "a");
  eng.FinishLoading();
  Frames(2);
  // The start and the first update fall in the same frame; the second frame adds an update alone.
  EXPECT_EQ(log, (Log{"a:awake", "a:start", "a:update", "a:update"}));
}

// Start hooks run after the scene's own components have woken, and once:
// a hook that registers another runs that one too.
void NoteHook(Engine& engine) { engine.scene().Find("a")->GetComponent<Recorder>()->Note("hook"); }
// Registers another hook while the hooks are being run, so the engine must cope with its list
// growing during the pass. Both notes rely on an active object "a" with a Recorder, as the lookup
// is not checked for null.
void ChainHook(Engine& engine) {
  NoteHook(engine);
  engine.RunAtApplicationStart(&NoteHook);
}

TEST_F(SceneTest, StartHooksRunOnceWhenLoadingFinishes) {
  scene().CreateObject("a").AddComponent<Recorder>(&log, "a");
  eng.RunAtApplicationStart(&ChainHook);
  eng.FinishLoading();
  // One note comes from the chained hook itself and one from the hook it registered, both within a
  // single FinishLoading.
  EXPECT_EQ(log, (Log{"a:awake", "a:hook", "a:hook"}));
  eng.FinishLoading();
  // Finishing again leaves the count at 2, so hooks that have run are not kept.
  EXPECT_EQ(Count("a:hook"), 2);
}

TEST_F(SceneTest, AnUpdateThatThrowsIsLoggedOnceAndTheFrameGoesOn) {
  int throws = 0;
  // Created before the recorder, so an exception that escaped the update pass would cut the
  // recorder off.
  scene().CreateObject("Faulty").AddComponent<OnUpdate>([&] {
    ++throws;
    if (throws == 1) throw std::runtime_error("out of range");
    // An int does not derive from std::exception, so the engine needs a catch-all besides the
    // handler that reads what().
    if (throws == 2) throw 42;
  });
  scene().CreateObject("after").AddComponent<Recorder>(&log, "after");
  ASSERT_NO_THROW(Frame());
  ASSERT_NO_THROW(Frame());
  Frame();
  EXPECT_EQ(throws, 3) << "the faulty component keeps its Update";
  EXPECT_EQ(Count("after:update"), 3) << "the components after it still ran";
  // Three updates but two failures give two lines, each naming the object. The text of the
  // exception appears only where there is one to read.
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{"Update of Faulty failed: out of range",
                                      "Update of Faulty failed: an exception of unknown type"}));
}

TEST_F(SceneTest, AComponentAddedDuringUpdateStartsOnTheNextStep) {
  GameObject& host = scene().CreateObject("host");
  bool added = false;
  // The lambda adds a component to the very object being updated, so the pass must tolerate the
  // component list growing under it. The flag limits this to one addition.
  host.AddComponent<OnUpdate>([&] {
    if (added) return;
    added = true;
    host.AddComponent<Recorder>(&log, "late");
    log.push_back("added");
  });
  Frame();
  // The new component has neither started nor updated, because this frame's start pass was already
  // over when it was added.
  EXPECT_EQ(log, (Log{"added"}));
  Frame();
  // FinishLoading is not called in this test, so no awake entry appears.
  EXPECT_EQ(log, (Log{"added", "late:start", "late:update"}));
}

TEST_F(SceneTest, InactiveObjectsWaitToStartUntilActivated) {
  GameObject& parent = scene().CreateObject("parent");
  GameObject& child = scene().CreateObject("child", &parent.transform());
  child.AddComponent<Recorder>(&log, "child");
  eng.FinishLoading();
  log.clear();
  // Switched off after waking but before the first frame, so the child has woken without having
  // started.
  parent.SetActive(false);

  Frames(2);
  EXPECT_TRUE(log.empty());
  // The child's own flag is untouched; what keeps it from starting is its parent.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  Frame();
  // The start held back by the parent comes in the first frame after activation, ahead of the
  // update.
  EXPECT_EQ(log, (Log{"child:start", "child:update"}));
}

TEST_F(SceneTest, AnInactiveParentStopsItsChildrensUpdates) {
  GameObject& root = scene().CreateObject("root");
  GameObject& mid = scene().CreateObject("mid", &root.transform());
  GameObject& leaf = scene().CreateObject("leaf", &mid.transform());
  leaf.AddComponent<Recorder>(&log, "leaf");
  // Lets the leaf start now, so that later logs hold updates only.
  Frame();
  log.clear();

  // The leaf is two levels below the root, so the change must reach past direct children.
  root.SetActive(false);
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(mid.activeInHierarchy());
  EXPECT_FALSE(leaf.activeInHierarchy());

  // The leaf's own flag still counts once the parents are back.
  leaf.SetActive(false);
  root.SetActive(true);
  Frame();
  // The root is back, but the leaf is still off by its own flag: an object runs only if it and its
  // parents are all on.
  EXPECT_TRUE(log.empty());
  leaf.SetActive(true);
  Frame();
  EXPECT_EQ(log, (Log{"leaf:update"}));
}

// Whether an object is active in the hierarchy is kept, not looked up:
// moving it under another parent must change it at once.
TEST_F(SceneTest, ReparentingUnderAnInactiveParentStopsUpdatesAndBackResumes) {
  GameObject& shelf = scene().CreateObject("shelf");
  GameObject& item = scene().CreateObject("item");
  GameObject& inner = scene().CreateObject("inner", &item.transform());
  // The recorder sits below the object that moves, so the new state must be passed down from the
  // moved object to its children.
  inner.AddComponent<Recorder>(&log, "inner");
  shelf.SetActive(false);
  // Starts the recorder while it is still active, so that coming back later is seen to resume it
  // and not to start it again.
  Frame();
  log.clear();

  item.transform().SetParent(&shelf.transform());
  // Checked before the next frame, so the state must change within SetParent itself.
  EXPECT_FALSE(inner.activeInHierarchy());
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(scene().Find("inner"), nullptr);

  // A null parent moves the item to the top level, where its own flag alone decides.
  item.transform().SetParent(nullptr);
  EXPECT_TRUE(inner.activeInHierarchy());
  Frame();
  EXPECT_EQ(log, (Log{"inner:update"}));
}

// Frames where nothing new can start skip the start pass: each way a
// component becomes ready must still start it before its first Update.
TEST_F(SceneTest, AComponentStartsWhenEnabledOrActivatedLate) {
  GameObject& a = scene().CreateObject("a");
  Recorder& late = a.AddComponent<Recorder>(&log, "late");
  // One component waits because it is disabled, the other because its object is off. Each must be
  // picked up later by its own route.
  late.SetEnabled(false);
  GameObject& b = scene().CreateObject("b");
  b.AddComponent<Recorder>(&log, "pooled");
  b.SetActive(false);
  eng.FinishLoading();
  // Several frames pass with nothing able to start, so the engine has every chance to begin
  // skipping the start pass.
  Frames(3);
  log.clear();

  late.SetEnabled(true);
  Frame();
  EXPECT_EQ(log, (Log{"late:start", "late:update"}));
  log.clear();
  b.SetActive(true);
  Frame();
  // The start comes before both updates although b's slot follows a's: starts form a pass of their
  // own, and updates then run in slot order.
  EXPECT_EQ(log, (Log{"pooled:start", "late:update", "pooled:update"}));
}

TEST_F(SceneTest, DisabledComponentsAreNotUpdated) {
  auto& rec = scene().CreateObject("a").AddComponent<Recorder>(&log, "a");
  Frame();
  rec.SetEnabled(false);
  Frames(2);
  // One update from the first frame and none from the two disabled ones.
  EXPECT_EQ(Count("a:update"), 1);
  rec.SetEnabled(true);
  Frame();
  EXPECT_EQ(Count("a:update"), 2);
}

TEST_F(SceneTest, ComponentLookupsInChildrenSkipInactiveObjects) {
  GameObject& root = scene().CreateObject("root");
  GameObject& off = scene().CreateObject("off", &root.transform());
  auto& deep = off.AddComponent<Recorder>(&log, "deep");
  off.SetActive(false);
  auto& near = scene().CreateObject("on", &root.transform()).AddComponent<Recorder>(&log, "on");

  EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
  // The switched-off child comes first in the hierarchy, so the search must pass over it to reach
  // the active one.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &near);
  // With inactive objects included, the first match in child order wins, which is now the
  // switched-off one.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &deep);

  std::vector<Recorder*> all;
  root.GetComponentsInChildren(all);
  EXPECT_EQ(all, (std::vector<Recorder*>{&near}));
  all.clear();
  root.GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<Recorder*>{&deep, &near}));
}

TEST_F(SceneTest, DestroyingAnObjectDetachesItFromItsParent) {
  GameObject& parent = scene().CreateObject("parent");
  GameObject& child = scene().CreateObject("child", &parent.transform());
  scene().Destroy(child);
  Frame();
  // The parent must drop its pointer to the child, or its list would lead to a destroyed
  // transform.
  EXPECT_TRUE(parent.transform().children().empty());
  EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(SceneTest, AnInactiveObjectDestroyedBeforeItStartedIsForgotten) {
  GameObject& p = scene().CreateObject("p");
  p.AddComponent<Recorder>(&log, "p");
  // Switched off before any frame, so the component is still waiting to start when it is
  // destroyed.
  p.SetActive(false);
  Frame();
  scene().Destroy(p);
  // The first frame carries out the destroy and the second runs a start pass after it, which must
  // not come across the removed component.
  Frames(2);
  EXPECT_TRUE(log.empty());
  // A new object in the freed slot starts normally.
  scene().CreateObject("q").AddComponent<Recorder>(&log, "q");
  Frame();
  // The new object is not affected by the earlier occupant of its slot, whose wait to start went
  // with it.
  EXPECT_EQ(log, (Log{"q:start", "q:update"}));
}

}  // namespace
}  // namespace enginetest
