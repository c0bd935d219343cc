/*
 * Puts an object pool through its cycle: a template builds an instance, spawning places it,
 * switches it on and tells its components, and despawning switches it off and keeps it for the
 * next spawn. The fixture makes one pool under a moved and turned root, plus a block template
 * whose builder counts its runs, so a test can tell a reused instance from a new one. Probe
 * components on the block and its part record what they saw inside each callback, and tests read
 * those records afterwards. The closing tests nest instances inside one another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Notes where it is and whether it is on when the pool talks to it.
class Pooled : public Component {
 public:
  int awakes = 0, spawns = 0, despawns = 0;
  // Each flag starts at the value its test does not expect, so a callback that did not run cannot
  // pass for one that saw the right state.
  bool activeAtSpawn = false, activeAtDespawn = true;
  Vector3 positionAtSpawn;
  void Awake() override { ++awakes; }
  void OnSpawned() override {
    ++spawns;
    activeAtSpawn = gameObject().activeInHierarchy();
    positionAtSpawn = transform().position();
  }
  void OnDespawned() override {
    ++despawns;
    activeAtDespawn = gameObject().activeInHierarchy();
  }
};

class PoolTest : public EngineTest {
 protected:
  // The root sits away from the origin and is turned, so a pool that mistook world placement for
  // local placement would put instances visibly elsewhere.
  PoolTest() {
    GameObject& root = scene().CreateObject("PoolRoot");
    root.transform().SetPosition({100, 0, 0});
    root.transform().SetEulerAngles({0, 45, 0});
    pool = &eng.CreatePool(root, "Main");
  }
  // The object itself must carry a Pooled: the lookup does not go into children, and its result is
  // dereferenced unchecked.
  static Pooled& Of(Transform& t) { return *t.gameObject().GetComponent<Pooled>(); }

  ObjectPool* pool;
  // Counts runs of the block's builder. It stays put when an instance is reused.
  int builds = 0;
  // A block that sits at (1, 2, 3) turned 90° about y, with a child part.
  Template block{"Block", [this](Scene& s) -> GameObject& {
                   ++builds;
                   GameObject& o = s.CreateObject("Block");
                   o.transform().SetPosition({1, 2, 3});
                   o.transform().SetEulerAngles({0, 90, 0});
                   o.AddComponent<Pooled>();
                   // The part has its own Pooled, so callbacks can be checked below the instance's
                   // root. Each block therefore holds two of them.
                   s.CreateObject("Part", &o.transform()).AddComponent<Pooled>();
                   return o;
                 }};
};

TEST_F(PoolTest, EngineFindsPoolsByName) {
  EXPECT_EQ(eng.FindPool("Main"), pool);
  EXPECT_EQ(eng.FindPool("Other"), nullptr);
  EXPECT_EQ(pool->name(), "Main");
}

TEST_F(PoolTest, SpawnTellsTheWholeInstanceOnceItIsOnAndPlaced) {
  // The explicit position differs from the template's (1, 2, 3), so the position recorded in
  // OnSpawned shows which one was applied.
  Transform& t = pool->Spawn(block, {5, 0, 0}, Quaternion::Identity());
  Pooled& p = Of(t);
  EXPECT_EQ(p.awakes, 1);
  EXPECT_EQ(p.spawns, 1);  // before Spawn returned
  EXPECT_TRUE(p.activeAtSpawn);
  // Read from the record made inside the callback, so placement must come before the call, not
  // merely before Spawn returns.
  EXPECT_TRUE(Near(p.positionAtSpawn, {5, 0, 0}));
  Pooled& part = *t.children().at(0)->gameObject().GetComponent<Pooled>();
  EXPECT_EQ(part.spawns, 1);
  EXPECT_TRUE(pool->IsSpawned(t));
}

TEST_F(PoolTest, SpawnPlacesInWorldSpaceWhateverThePoolRootsPlacement) {
  // Taken as local to the root at x = 100, this position would land near x = 100 rather than at x
  // = 5.
  Transform& t = pool->Spawn(block, {5, 6, 7}, Quaternion::Euler(0, 0, 30));
  EXPECT_TRUE(t.IsChildOf(pool->root().transform()));
  EXPECT_TRUE(Near(t.position(), {5, 6, 7}));
  EXPECT_TRUE(SameRotation(t.rotation(), Quaternion::Euler(0, 0, 30)));
}

TEST_F(PoolTest, SpawnWithoutAPlacementUsesTheTemplatesOwn) {
  Transform& t = pool->Spawn(block);
  EXPECT_TRUE(Near(t.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(t.rotation(), Quaternion::Euler(0, 90, 0)));
  // Spoils the placement before the return, so the next spawn must restore it rather than find it
  // still in place.
  t.SetPosition({9, 9, 9});
  t.SetEulerAngles({10, 0, 0});
  pool->Despawn(t);
  // Reused, yet back at the template's placement.
  Transform& again = pool->Spawn(block);
  // The same address shows that the instance was reused, which is what makes the placement checks
  // below meaningful.
  EXPECT_EQ(&again, &t);
  EXPECT_TRUE(Near(again.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(again.rotation(), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(Near(Of(again).positionAtSpawn, {1, 2, 3}));
}

TEST_F(PoolTest, DespawnSwitchesOffThenTells) {
  Transform& t = pool->Spawn(block);
  Pooled& p = Of(t);
  pool->Despawn(t);
  EXPECT_EQ(p.despawns, 1);
  // Recorded inside OnDespawned, so the instance was already off when it was told.
  EXPECT_FALSE(p.activeAtDespawn);
  EXPECT_FALSE(t.gameObject().activeSelf());
  EXPECT_FALSE(pool->IsSpawned(t));
  EXPECT_EQ(pool->idleCount(block), 1u);

  pool->Despawn(t);  // already back: ignored
  EXPECT_EQ(p.despawns, 1);
  EXPECT_EQ(pool->idleCount(block), 1u);
}

TEST_F(PoolTest, DespawningSomethingThePoolDidNotMakeIsIgnored) {
  GameObject& stranger = scene().CreateObject("stranger");
  Pooled& p = stranger.AddComponent<Pooled>();
  // The pool must leave a foreign object as it was: still on, not told, and not counted among its
  // instances.
  pool->Despawn(stranger.transform());
  EXPECT_TRUE(stranger.activeSelf());
  EXPECT_EQ(p.despawns, 0);
  EXPECT_EQ(pool->instanceCount(), 0u);
}

TEST_F(PoolTest, InstancesAreReusedAndThePoolGrowsWhenEmpty) {
  // Two spawns with nothing returned in between need two builds, since an instance in use cannot
  // be handed out again.
  Transform& a = pool->Spawn(block);
  Transform& b = pool->Spawn(block);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(pool->instanceCount(), 2u);

  pool->Despawn(a);
  // One instance is idle here, so the spawn takes it and the build count stays at 2.
  Transform& c = pool->Spawn(block);
  EXPECT_EQ(&c, &a);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(Of(c).awakes, 1);  // woken once, however often reused
  EXPECT_EQ(Of(c).spawns, 2);
  EXPECT_TRUE(c.gameObject().activeSelf());

  // Both instances are out again, so this spawn finds none idle and builds the third.
  pool->Spawn(block);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(pool->instanceCount(), 3u);
}

TEST_F(PoolTest, PreloadBuildsIdleInstancesWithoutSpawningThem) {
  pool->Preload(block, 3);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(pool->idleCount(block), 3u);
  std::vector<Pooled*> all;
  // Idle instances are off, so the search must include inactive objects. Three blocks with two
  // Pooled each give 6.
  pool->root().GetComponentsInChildren(all, true);
  ASSERT_EQ(all.size(), 6u);
  for (Pooled* p : all) {
    // Preloaded instances have already woken although they are off. Being spawned is a separate
    // event that has not happened yet.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->spawns, 0);
    EXPECT_FALSE(p->gameObject().activeInHierarchy());
  }
  // Three spawns use up exactly the three preloaded instances, so the build count does not move.
  for (int i = 0; i < 3; ++i) pool->Spawn(block);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(pool->idleCount(block), 0u);
}

TEST_F(PoolTest, TemplatesHaveSeparateBuckets) {
  Template gem{"Gem", [](Scene& s) -> GameObject& {
                 GameObject& o = s.CreateObject("Gem");
                 o.AddComponent<Pooled>();
                 return o;
               }};
  Transform& b = pool->Spawn(block);
  pool->Despawn(b);
  // The idle block must not serve a request for a gem: it stays idle while a gem is built.
  Transform& g = pool->Spawn(gem);
  EXPECT_NE(&g, &b);
  EXPECT_EQ(g.gameObject().name(), "Gem");
  EXPECT_EQ(pool->idleCount(block), 1u);
  EXPECT_EQ(pool->idleCount(gem), 0u);
}

// A block that puts a gem on itself when spawned, the way the track does.
class Carrier : public Component {
 public:
  // Both pointers are borrowed, so the pool and the template must outlive each Carrier.
  Carrier(ObjectPool* pool, const Template* gem) : pool_(pool), gem_(gem) {}
  void OnSpawned() override {
    // Enters the pool again while the outer Spawn is still telling this instance's components. The
    // gem has been told by the time this returns.
    Transform& g = pool_->Spawn(*gem_);
    // The gem now hangs below the carrier. If the outer Spawn looked for components to tell only
    // as it went along, it could reach the gem and tell it twice.
    g.SetParent(&transform());
  }

 private:
  ObjectPool* pool_;
  const Template* gem_;
};

TEST_F(PoolTest, AnInstanceSpawnedFromOnSpawnedIsToldOnlyByItsOwnSpawn) {
  Template gem{"Gem", [](Scene& s) -> GameObject& {
                 GameObject& o = s.CreateObject("Gem");
                 o.AddComponent<Pooled>();
                 return o;
               }};
  Template carrier{"Carrier", [&](Scene& s) -> GameObject& {
                     GameObject& o = s.CreateObject("Carrier");
                     o.AddComponent<Carrier>(pool, &gem);
                     o.AddComponent<Pooled>();
                     return o;
                   }};
  Transform& c = pool->Spawn(carrier);
  EXPECT_EQ(Of(c).spawns, 1);
  // Stops the test if the gem is missing, since the next check indexes the first child.
  ASSERT_EQ(c.children().size(), 1u);
  EXPECT_EQ(c.children()[0]->gameObject().GetComponent<Pooled>()->spawns, 1);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// An effect hung on a block's part: spawned onto the part, it is told with
// its final parent; when the block goes back, the effect goes back with it,
// told once, and waits under the root.
TEST_F(PoolTest, AnInstanceRidingOnAnotherIsSpawnedOntoItAndReturnedWithIt) {
  Transform& carrier = pool->Spawn(block, {0, 0, 0}, Quaternion::Identity());
  Transform& part = *carrier.children().at(0);
  // The last argument makes the part the parent instead of the pool's root. The position is still
  // checked as a world position.
  Transform& rider = pool->Spawn(block, {0, 1, 0}, Quaternion::Identity(), &part);
  EXPECT_TRUE(rider.IsChildOf(part));
  EXPECT_TRUE(Near(rider.position(), {0, 1, 0}));
  EXPECT_EQ(Of(carrier).spawns, 1);  // the rider's spawn is not the carrier's

  pool->Despawn(carrier);
  EXPECT_FALSE(pool->IsSpawned(rider));
  EXPECT_EQ(Of(rider).despawns, 1);
  EXPECT_EQ(Of(carrier).despawns, 1);
  // Back under the root, the rider no longer depends on the carrier, and the carrier's next use
  // will not bring it along.
  EXPECT_TRUE(rider.IsChildOf(pool->root().transform()));
  EXPECT_FALSE(rider.IsChildOf(carrier));
  pool->Despawn(rider);  // already back: nothing more
  EXPECT_EQ(Of(rider).despawns, 1);
}

}  // namespace
}  // namespace enginetest
