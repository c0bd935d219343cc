/*
 * Steps small scenes of box and sphere colliders and checks which pairs touch and which enter and
 * exit events are heard. Objects built by the fixture carry a Listener that writes to one shared
 * log, so a test can compare the order and the step of events as well as their number. Contacts
 * are worked out in a step, so a test changes the scene, runs a frame and then looks. The overlap
 * and ray tests call the shape functions directly, without a scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// One event as heard by one side. A meeting of two listening objects gives two records with self
// and other swapped. Equality covers all four fields, so a right event in the wrong step does not
// match.
struct Contact {
  std::string self, other;
  bool enter;
  uint64_t step;
  bool operator==(const Contact&) const = default;
};

// Lets a failed comparison print events in words, such as "wall enter mover @5".
std::ostream& operator<<(std::ostream& os, const Contact& c) {
  return os << c.self << (c.enter ? " enter " : " exit ") << c.other << " @" << c.step;
}

using Contacts = std::vector<Contact>;

// Logs every trigger event its object hears.
class Listener : public Component {
 public:
  // The log is borrowed from the fixture and has to stay valid while events can arrive.
  explicit Listener(Contacts* log) : log_(log) {}
  // An optional reaction to an enter. It runs after the event is logged, so the record is there
  // even when the reaction switches an object off.
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    log_->push_back({gameObject().name(), other.gameObject().name(), true, engine().stepCount()});
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    log_->push_back({gameObject().name(), other.gameObject().name(), false, engine().stepCount()});
  }

 private:
  Contacts* log_;
};

// These are layer numbers, not bits: SetLayer takes them as they are, a mask needs LayerBit around
// them.
constexpr uint32_t kPlayer = 1, kBlock = 2, kGem = 3;

class PhysicsTest : public EngineTest {
 protected:
  GameObject& Object(const char* name, Vector3 position, uint32_t layer) {
    GameObject& o = scene().CreateObject(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    o.AddComponent<Listener>(&log);
    return o;
  }
  // By default a block that looks for players. The other side can then have an empty mask, since
  // one matching mask is enough for a pair.
  BoxCollider& Box(const char* name, Vector3 position, uint32_t layer = kBlock,
                   uint32_t mask = LayerBit(kPlayer), Vector3 size = {1, 1, 1}) {
    auto& c = Object(name, position, layer).AddComponent<BoxCollider>(Vector3{}, size);
    c.mask = mask;
    return c;
  }
  // By default a player with an empty mask, so it meets something only if the other collider's
  // mask has the ball's layer.
  SphereCollider& Ball(const char* name, Vector3 position, float radius = 0.5f,
                       uint32_t layer = kPlayer, uint32_t mask = 0) {
    auto& c = Object(name, position, layer).AddComponent<SphereCollider>(Vector3{}, radius);
    c.mask = mask;
    return c;
  }
  Contacts log;
};

TEST_F(PhysicsTest, ABoxMovingThroughAnotherEntersAndExitsOnBothSides) {
  Box("wall", {0, 0, 0});
  BoxCollider& mover = Box("mover", {-3, 0, 0}, kPlayer, 0);
  eng.FinishLoading();
  uint64_t enterStep = 0, exitStep = 0;
  // Quarter steps are exact in a float, so x lands on -1 and 1 precisely. Boxes that meet face to
  // face count as touching: the enter comes at -1 and the exit at 1.25.
  for (float x = -3; x <= 3; x += 0.25f) {
    mover.transform().SetPosition({x, 0, 0});
    Frame();
    if (!enterStep && !log.empty()) enterStep = eng.stepCount();
    // Unit boxes overlap while their centres are at most 1 apart.
    if (x >= -1 && x <= 1) {
      EXPECT_EQ(eng.physics().pairCount(), 1u) << x;
    } else {
      EXPECT_EQ(eng.physics().pairCount(), 0u) << x;
    }
    if (x > 1 && !exitStep) exitStep = eng.stepCount();
  }
  // The wall was made first and hears both the enter and the exit before the mover does.
  EXPECT_EQ(log, (Contacts{{"wall", "mover", true, enterStep},
                           {"mover", "wall", true, enterStep},
                           {"wall", "mover", false, exitStep},
                           {"mover", "wall", false, exitStep}}));
}

TEST_F(PhysicsTest, ASphereMeetsABoxByItsTrueShapeNotItsBounds) {
  BoxCollider& box = Box("box", {0, 0, 0}, kBlock, LayerBit(kPlayer), {2, 2, 2});
  // The box ends at 1 on x and y and the ball's bounds begin at 1.4 - 0.5 = 0.9, so a test of
  // bounds alone would report a contact here.
  SphereCollider& ball = Ball("ball", {1.4f, 1.4f, 0});
  eng.FinishLoading();
  // Bounds overlap the corner, the sphere does not (0.566 from it).
  Frame();
  EXPECT_FALSE(eng.physics().AreTouching(box, ball));
  ball.transform().SetPosition({1.3f, 1.3f, 0});  // 0.424 from the corner
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(box, ball));
  EXPECT_TRUE(eng.physics().AreTouching(ball, box));
  EXPECT_EQ(log.size(), 2u);

  // A box turned 45° reaches out to √2 along x.
  box.transform().SetEulerAngles({0, 0, 45});
  // The ball reaches in to 1.25, short of the corner at 1.414. Unturned, the box would end at 1
  // and miss it. From 2.0 the ball reaches in to 1.5 and is clear.
  ball.transform().SetPosition({1.75f, 0, 0});
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(box, ball));
  ball.transform().SetPosition({2.0f, 0, 0});
  Frame();
  EXPECT_FALSE(eng.physics().AreTouching(box, ball));
}

TEST_F(PhysicsTest, ShapesFollowScaleAndOffsetCentres) {
  GameObject& parent = scene().CreateObject("parent");
  parent.transform().SetLocalScale({4, 4, 4});
  GameObject& o = scene().CreateObject("scaled", &parent.transform());
  o.SetLayer(kBlock);
  // The parent's scale of 4 multiplies the offset centre as well as the size.
  BoxCollider& box = o.AddComponent<BoxCollider>(Vector3{0, 0.5f, 0}, Vector3{1, 1, 1});
  box.mask = LayerBit(kPlayer);
  SphereCollider& ball = Ball("ball", {0, 3.9f, 0}, 0.5f);
  eng.FinishLoading();
  // Centre at y=2 in the world, half height 2: the top face is at y=4.
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(box, ball));
  // The ball's lowest point is now 4.6 - 0.5 = 4.1, just above the top face.
  ball.transform().SetPosition({0, 4.6f, 0});
  Frame();
  EXPECT_FALSE(eng.physics().AreTouching(box, ball));

  SphereCollider& big = Ball("big", {0, 0, 10}, 0.5f, kGem, 0);
  big.transform().SetLocalScale({1, 3, 1});  // the largest axis sets the radius
  // The scaled radius is 0.5 * 3 = 1.5, which with the probe's 0.5 reaches 2.0, more than the 1.9
  // between the centres. The z scale alone would give a reach of 1.0 and a miss.
  SphereCollider& probe = Ball("probe", {0, 0, 11.9f}, 0.5f, kPlayer, LayerBit(kGem));
  eng.FinishLoading();
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(big, probe));
}

// The layers and masks of two overlapping boxes, and whether they should touch.
struct MaskCase {
  uint32_t layerA, maskA, layerB, maskB;
  bool touch;
};

class MaskTable : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskTable, APairIsTestedWhenEitherMaskHasTheOthersLayer) {
  const MaskCase& k = GetParam();
  BoxCollider& a = Box("a", {0, 0, 0}, k.layerA, k.maskA);
  BoxCollider& b = Box("b", {0.5f, 0, 0}, k.layerB, k.maskB);
  eng.FinishLoading();
  Frame();
  EXPECT_EQ(eng.physics().AreTouching(a, b), k.touch);
  // A touching pair logs one enter for each side, and a pair that is ruled out logs nothing.
  EXPECT_EQ(log.size(), k.touch ? 2u : 0u);
}

// The fourth case has equal masks that name a layer neither box is in, so sharing a mask is not
// enough. The fifth shows two colliders of one layer meeting, and the last a mask of everything
// but the block's layer.
INSTANTIATE_TEST_SUITE_P(
    Layers, MaskTable,
    ::testing::Values(MaskCase{0, 0, 0, 0, false},
                      MaskCase{kPlayer, 0, kBlock, LayerBit(kPlayer), true},
                      MaskCase{kPlayer, LayerBit(kBlock), kBlock, 0, true},
                      MaskCase{kPlayer, LayerBit(kGem), kBlock, LayerBit(kGem), false},
                      MaskCase{kBlock, LayerBit(kBlock), kBlock, 0, true},
                      MaskCase{kPlayer, LayerBit(kBlock) | LayerBit(kGem), kGem, 0, true},
                      MaskCase{kPlayer, ~LayerBit(kBlock), kBlock, 0, false}));

// Which pairs can meet is worked out once and kept; a layer or mask changed
// later, or a collider added later, must still count from the next step.
TEST_F(PhysicsTest, ALayerOrMaskChangedAfterAStepTakesEffectAtTheNext) {
  BoxCollider& a = Box("a", {0, 0, 0}, kGem, 0);
  BoxCollider& b = Box("b", {0.5f, 0, 0}, kBlock, 0);
  eng.FinishLoading();
  Frame();
  EXPECT_FALSE(eng.physics().AreTouching(a, b));
  // The boxes have overlapped from the start, so the mask alone makes this contact.
  b.mask = LayerBit(kGem);
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(a, b));
  a.gameObject().SetLayer(kPlayer);  // b's mask no longer has it
  Frame();
  EXPECT_FALSE(eng.physics().AreTouching(a, b));
  // The newcomer is a gem, which b's mask still has. It overlaps b and counts from the next frame
  // without another FinishLoading.
  BoxCollider& late = Box("late", {0, 0.5f, 0}, kGem, 0);
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(late, b));
}

TEST_F(PhysicsTest, ADeactivatedColliderLeavesSilentlyAndReentersWhenBack) {
  BoxCollider& wall = Box("wall", {0, 0, 0});
  BoxCollider& mover = Box("mover", {0.5f, 0, 0}, kPlayer, 0);
  eng.FinishLoading();
  Frame();
  ASSERT_EQ(log.size(), 2u);
  log.clear();

  mover.gameObject().SetActive(false);
  // Two frames, so that an exit sent one step late would be seen as well.
  Frames(2);
  EXPECT_TRUE(log.empty());  // no exit
  EXPECT_FALSE(eng.physics().AreTouching(wall, mover));

  mover.gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(log, (Contacts{{"wall", "mover", true, eng.stepCount()},
                           {"mover", "wall", true, eng.stepCount()}}));
}

TEST_F(PhysicsTest, SwitchingOffAndOnBetweenStepsIsAFreshEnter) {
  BoxCollider& wall = Box("wall", {0, 0, 0});
  Box("mover", {0.5f, 0, 0}, kPlayer, 0);
  GameObject& parent = scene().CreateObject("parent");
  // The wall gets a parent so that it can be switched off without a call on its own object.
  wall.transform().SetParent(&parent.transform());
  eng.FinishLoading();
  Frame();
  log.clear();
  // Through the parent, and back before physics ever saw it gone.
  parent.SetActive(false);
  parent.SetActive(true);
  Frame();
  EXPECT_EQ(log, (Contacts{{"wall", "mover", true, eng.stepCount()},
                           {"mover", "wall", true, eng.stepCount()}}));
  // The renewed contact replaces the old pair and is not counted beside it.
  EXPECT_EQ(eng.physics().pairCount(), 1u);
}

TEST_F(PhysicsTest, SwitchedOffAndMovedAwayBetweenStepsStillLeavesSilently) {
  BoxCollider& wall = Box("wall", {0, 0, 0});
  BoxCollider& mover = Box("mover", {0.5f, 0, 0}, kPlayer, 0);
  eng.FinishLoading();
  Frame();
  log.clear();
  // A despawn and respawn elsewhere: the old contact is void, not ended.
  mover.gameObject().SetActive(false);
  // Moving from 0.5 to 10 while switched on would end the contact with an exit on both sides. The
  // order off, move, on makes it void, so neither side hears one.
  mover.transform().SetPosition({10, 0, 0});
  mover.gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(eng.physics().AreTouching(wall, mover));
}

TEST_F(PhysicsTest, ADestroyedColliderIsForgotten) {
  BoxCollider& wall = Box("wall", {0, 0, 0});
  BoxCollider& mover = Box("mover", {0.5f, 0, 0}, kPlayer, 0);
  eng.FinishLoading();
  Frame();
  log.clear();
  // The test does not use mover after this and checks through the counts, where the one collider
  // left is the wall.
  scene().Destroy(mover.gameObject());
  Frame();
  EXPECT_EQ(eng.physics().pairCount(), 0u);
  EXPECT_EQ(eng.physics().colliders().size(), 1u);
  Frames(2);
  EXPECT_TRUE(log.empty());

  // A newcomer in the same place is met afresh.
  BoxCollider& next = Box("next", {0.5f, 0, 0}, kPlayer, 0);
  eng.FinishLoading();
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(wall, next));
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, MovingIntoATouchingBoxExitsTheOldOneFirst) {
  Box("left", {0, 0, 0});
  Box("right", {1.5f, 0, 0});
  // With a half size of 0.25 the mover fits inside either block without reaching the other. One
  // jump therefore ends one contact and starts the next in the same step.
  BoxCollider& mover = Box("mover", {0, 0, 0}, kPlayer, 0, {0.5f, 0.5f, 0.5f});
  eng.FinishLoading();
  Frame();
  log.clear();
  mover.transform().SetPosition({1.5f, 0, 0});
  Frame();
  Contacts moverEvents;
  for (const Contact& c : log) {
    // The blocks log their own side of these contacts. Only the order the mover hears is checked
    // here.
    if (c.self == "mover") moverEvents.push_back(c);
  }
  EXPECT_EQ(moverEvents, (Contacts{{"mover", "left", false, eng.stepCount()},
                                   {"mover", "right", true, eng.stepCount()}}));
}

TEST_F(PhysicsTest, AnEnterThatSwitchesTheOtherSideOffIsNotHeardThere) {
  BoxCollider& gem = Box("gem", {0, 0, 0}, kGem, LayerBit(kPlayer));
  Box("player", {0.5f, 0, 0}, kPlayer, 0);
  // The gem was made first, so it hears the enter first and takes itself away.
  gem.gameObject().GetComponent<Listener>()->onEnter = [&gem](Collider&) {
    gem.gameObject().SetActive(false);
  };
  eng.FinishLoading();
  Frame();
  // The player's turn comes after the gem has gone inactive, so its half of the enter is dropped.
  EXPECT_EQ(log, (Contacts{{"gem", "player", true, eng.stepCount()}}));
  Frame();
  // The next step brings neither the dropped enter nor an exit for the player.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(PhysicsTest, ADisabledColliderDoesNotTouch) {
  BoxCollider& wall = Box("wall", {0, 0, 0});
  BoxCollider& mover = Box("mover", {0.5f, 0, 0}, kPlayer, 0);
  // This switches off the collider alone, while its object stays active.
  wall.SetEnabled(false);
  eng.FinishLoading();
  Frame();
  EXPECT_FALSE(eng.physics().AreTouching(wall, mover));
  wall.SetEnabled(true);
  Frame();
  EXPECT_TRUE(eng.physics().AreTouching(wall, mover));
}

TEST(OverlapTest, BoxesSeparatedOnlyAlongAnEdgeAxisDoNotOverlap) {
  // Two unit cubes turned so that only an edge-edge cross product separates them.
  const float s = std::sqrt(0.5f);
  // Along (1, 1, 1), a cross product of two edges, the centres are 2.7/√3, about 1.56, apart and
  // the half widths add up to about 1.39. On all six face axes the cubes overlap, so a test of
  // those alone would wrongly report a hit.
  OrientedBox a{{0, 0, 0}, {{s, s, 0}, {-s, s, 0}, {0, 0, 1}}, {0.5f, 0.5f, 0.5f}};
  OrientedBox b{{-1, -0.7f, -1}, {{1, 0, 0}, {0, s, s}, {0, -s, s}}, {0.5f, 0.5f, 0.5f}};
  EXPECT_FALSE(Overlaps(a, b));
  EXPECT_FALSE(Overlaps(b, a));
  // Along the same axis the centres are now about 0.69 apart, well within 1.39.
  b.center = {-0.4f, -0.4f, -0.4f};
  EXPECT_TRUE(Overlaps(a, b));
}

TEST(OverlapTest, RayHitsTheNearFaceOrMisses) {
  const OrientedBox box{{0, 0, 5}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1}};
  // The box spans z from 4 to 6, so the ray meets it after 4. A miss is any negative result, which
  // keeps it apart from the 0 given for a start inside.
  EXPECT_NEAR(RayHit(box, {0, 0, 0}, {0, 0, 1}), 4, 1e-5f);
  EXPECT_LT(RayHit(box, {0, 3, 0}, {0, 0, 1}), 0);
  EXPECT_LT(RayHit(box, {0, 0, 0}, {0, 0, -1}), 0);          // behind the origin
  EXPECT_NEAR(RayHit(box, {0, 0, 5}, {0, 0, 1}), 0, 1e-5f);  // from inside
}

// Colliders keep their world shapes between steps; every way a shape can
// change without the collider's own transform being touched must still
// reach the next step.
class CachedShapeTest : public PhysicsTest {
 public:
  // The table's changes drive the test from outside.
  using EngineTest::Frame;
  using EngineTest::scene;
  using PhysicsTest::log;

  // A wall at x=5 and a box hung under a parent at the origin, one step in.
  void SetUp() override {
    wall = &Box("wall", {5, 0, 0});
    parent = &scene().CreateObject("parent");
    child = &Box("child", {0, 0, 0}, kPlayer, 0);
    child->transform().SetParent(&parent->transform(), false);
    eng.FinishLoading();
    Frame();
    // The first step has to find the two apart, so that a later enter can be put down to the
    // change under test.
    ASSERT_TRUE(log.empty());
  }
  // Holds only if the log is exactly one enter for each side, both in the current step. It has to
  // be asked before another frame runs, and a contact that came a step late fails it.
  bool Entered() const {
    return log == Contacts{{"wall", "child", true, eng.stepCount()},
                           {"child", "wall", true, eng.stepCount()}};
  }
  BoxCollider* wall = nullptr;
  GameObject* parent = nullptr;
  BoxCollider* child = nullptr;
};

// One way to bring the child to the wall. The test runs the deciding frame itself, so apply has to
// end with the change and no frame after it.
struct ShapeChange {
  const char* name;
  std::function<void(CachedShapeTest&)> apply;
};

// GoogleTest finds this by its name and prints the case's name for the parameter.
void PrintTo(const ShapeChange& c, std::ostream* os) { *os << c.name; }

class ShapeChangeTable : public CachedShapeTest,
                         public ::testing::WithParamInterface<ShapeChange> {};

TEST_P(ShapeChangeTable, MeetsTheWallInTheSameStep) {
  GetParam().apply(*this);
  Frame();
  EXPECT_TRUE(Entered()) << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShapeChangeTable,
    ::testing::Values(ShapeChange{"ParentMoved",
                                  [](CachedShapeTest& t) {
                                    t.parent->transform().SetPosition({5, 0, 0});
                                  }},
                      ShapeChange{"ParentTurnedWithTheChildAhead",
                                  [](CachedShapeTest& t) {
                                    // The child first waits 5 ahead on z, clear of the wall. The
                                    // parent's quarter turn about y then swings it to x = 5, with
                                    // its own local position unchanged.
                                    t.child->transform().SetLocalPosition({0, 0, 5});
                                    t.Frame();
                                    ASSERT_TRUE(t.log.empty());
                                    t.parent->transform().SetLocalEulerAngles({0, 90, 0});
                                  }},
                      ShapeChange{"ParentScaledUp",
                                  [](CachedShapeTest& t) {
                                    // A half size of 0.5 * 9 = 4.5 just reaches the wall's near
                                    // face at 5 - 0.5 = 4.5, and touching counts.
                                    t.parent->transform().SetLocalScale({9, 9, 9});
                                  }},
                      ShapeChange{"GrandparentMoved",
                                  [](CachedShapeTest& t) {
                                    GameObject& top = t.scene().CreateObject("top");
                                    t.parent->transform().SetParent(&top.transform());
                                    // This step runs with the new chain of parents in place, so
                                    // the later move of top has to carry through two levels.
                                    t.Frame();
                                    ASSERT_TRUE(t.log.empty());
                                    top.transform().Translate({5, 0, 0});
                                  }},
                      ShapeChange{"ReparentedUnderAnObjectAtTheWall",
                                  [](CachedShapeTest& t) {
                                    GameObject& other = t.scene().CreateObject("other");
                                    other.transform().SetPosition({5, 0, 0});
                                    // With false the child keeps its local position of zero and so
                                    // lands at x = 5. Keeping its world position would leave it at
                                    // the origin, away from the wall.
                                    t.child->transform().SetParent(&other.transform(), false);
                                  }},
                      ShapeChange{"SwitchedBackOnAtTheWall",
                                  [](CachedShapeTest& t) {
                                    t.child->SetEnabled(false);
                                    t.Frame();
                                    t.parent->transform().SetPosition({5, 0, 0});
                                    // A step passes while the collider is off and its parent
                                    // already at the wall. Switching it on must use the new place,
                                    // not the one from before.
                                    t.Frame();
                                    ASSERT_TRUE(t.log.empty());
                                    t.child->SetEnabled(true);
                                  }},
                      // Sliding keeps a box's axes and extents; a turn after
                      // it must not. The child is a thin rod along z.
                      ShapeChange{"TurnedInPlaceAfterSliding",
                                  [](CachedShapeTest& t) {
                                    t.child->size = {0.2f, 0.2f, 12};
                                    // The four slides add up to zero, so the rod is back at the
                                    // origin. Its half length of 6 lies along z until the turn
                                    // lays it along x, past the wall's face at 4.5.
                                    for (float dz : {1.0f, 1.0f, -1.0f, -1.0f}) {
                                      t.parent->transform().Translate({0, 0, dz});
                                      t.Frame();
                                    }
                                    ASSERT_TRUE(t.log.empty());
                                    t.child->transform().SetLocalEulerAngles({0, 90, 0});
                                  }},
                      ShapeChange{"GrownInPlace",
                                  [](CachedShapeTest& t) {
                                    // Half of 12 reaches 6 along x, past the face at 4.5, with no
                                    // transform changed.
                                    t.child->size = {12, 1, 1};
                                  }},
                      ShapeChange{"CentreMoved",
                                  [](CachedShapeTest& t) {
                                    // The collider's offset alone puts the box on the wall, while
                                    // the object stays at the origin.
                                    t.child->center = {5, 0, 0};
                                  }}),
    [](const ::testing::TestParamInfo<ShapeChange>& info) { return info.param.name; });

TEST_F(CachedShapeTest, ASwitchedOffParentTakesItsChildsColliderOutAtOnce) {
  parent->transform().SetPosition({5, 0, 0});
  Frame();
  ASSERT_TRUE(Entered());
  log.clear();

  parent->SetActive(false);
  Frame();
  EXPECT_TRUE(log.empty());  // silently, as for the collider's own object
  EXPECT_FALSE(eng.physics().AreTouching(*wall, *child));

  // Nothing has moved in the meantime, yet both sides hear a new enter.
  parent->SetActive(true);
  Frame();
  EXPECT_TRUE(Entered());
}

TEST_F(CachedShapeTest, AColliderAddedMidRoundMeets) {
  // It has a listener but no collider yet, so the first frame finds nothing although it stands on
  // the wall's far face at 5.5.
  GameObject& late = Object("late", {5.5f, 0, 0}, kPlayer);
  Frame();
  ASSERT_TRUE(log.empty());
  late.AddComponent<BoxCollider>();
  Frame();
  EXPECT_EQ(log, (Contacts{{"wall", "late", true, eng.stepCount()},
                           {"late", "wall", true, eng.stepCount()}}));
  EXPECT_TRUE(eng.physics().AreTouching(*wall, *late.GetComponent<BoxCollider>()));
}

TEST_F(CachedShapeTest, AStillPairStaysTouchingWithoutNewEvents) {
  parent->transform().SetPosition({5, 0, 0});
  Frame();
  ASSERT_TRUE(Entered());
  log.clear();
  // Several steps without movement must neither repeat the enter nor lose the contact.
  Frames(3);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(eng.physics().AreTouching(*wall, *child));
  // Moving apart is still heard after steps without any test.
  parent->transform().SetPosition({0, 0, 0});
  Frame();
  // Both exits carry the step of the move, with the wall hearing its own first.
  EXPECT_EQ(log, (Contacts{{"wall", "child", false, eng.stepCount()},
                           {"child", "wall", false, eng.stepCount()}}));
}

}  // namespace
}  // namespace enginetest
