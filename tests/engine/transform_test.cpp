#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

class TransformTest : public EngineTest {
 public:
  // a (at x=10, turned 90° about y, scale 2) → b (1 ahead, rolled 90° about z) → c (1 right).
  void BuildChain() {
    a = &scene().CreateObject("a").transform();
    b = &scene().CreateObject("b", a).transform();
    c = &scene().CreateObject("c", b).transform();
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalEulerAngles({0, 90, 0});
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({0, 0, 1});
    b->SetLocalEulerAngles({0, 0, 90});
    c->SetLocalPosition({1, 0, 0});
  }
  Transform* a = nullptr;
  Transform* b = nullptr;
  Transform* c = nullptr;
};

TEST_F(TransformTest, WorldPlacementComposesDownAThreeLevelChain) {
  BuildChain();
  // Turning 90° about y takes +z to +x; the parent's scale stretches the offset.
  EXPECT_TRUE(Near(b->position(), {12, 0, 0}));
  // b's roll takes c's +x offset to +y, then a scales it by 2.
  EXPECT_TRUE(Near(c->position(), {12, 2, 0}));
  EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(SameRotation(c->rotation(), Quaternion::Euler(0, 90, 90)));
  EXPECT_TRUE(NearAngles(c->eulerAngles(), {0, 90, 90}));
  EXPECT_TRUE(Near(c->forward(), {1, 0, 0}));
  // Local values are untouched by the parents.
  EXPECT_TRUE(Near(c->localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(c->localScale(), {1, 1, 1}));
}

TEST_F(TransformTest, SettingWorldValuesOnAChildRoundTrips) {
  BuildChain();
  c->SetPosition({-3, 4, 5});
  EXPECT_TRUE(Near(c->position(), {-3, 4, 5}));
  EXPECT_TRUE(Near(c->InverseTransformPoint(c->position()), {0, 0, 0}));
  EXPECT_TRUE(Near(b->TransformPoint(c->localPosition()), {-3, 4, 5}));

  const Quaternion world = Quaternion::Euler(20, 30, 40);
  c->SetRotation(world);
  EXPECT_TRUE(SameRotation(c->rotation(), world));
  EXPECT_TRUE(NearAngles(c->eulerAngles(), {20, 30, 40}));

  c->SetEulerAngles({0, 0, 0});
  EXPECT_TRUE(Near(c->forward(), {0, 0, 1}));
  EXPECT_TRUE(Near(c->up(), {0, 1, 0}));
  EXPECT_TRUE(Near(c->right(), {1, 0, 0}));
}

TEST_F(TransformTest, MovingTheRootCarriesTheWholeChain) {
  BuildChain();
  a->SetPosition({0, 5, 0});
  a->SetEulerAngles({0, 0, 0});
  // Unturned, b sits 2 (scaled) ahead of a; c is 2 above b.
  EXPECT_TRUE(Near(b->position(), {0, 5, 2}));
  EXPECT_TRUE(Near(c->position(), {0, 7, 2}));
}

// World matrices are cached; each kind of change above an object must reach
// it, even after its world placement was read.
TEST_F(TransformTest, ACachedWorldPlacementFollowsEveryChangeAbove) {
  const std::vector<std::pair<const char*, std::function<void(TransformTest&)>>> changes = {
      {"root moved",
       [](TransformTest& t) {
         t.a->SetLocalPosition({0, 0, 0});
       }},
      {"root turned",
       [](TransformTest& t) {
         t.a->SetLocalEulerAngles({0, 0, 0});
       }},
      {"root scaled",
       [](TransformTest& t) {
         t.a->SetLocalScale({1, 1, 1});
       }},
      {"middle translated",
       [](TransformTest& t) {
         t.b->Translate({0, 0, 1}, Space::World);
       }},
      {"middle rotated",
       [](TransformTest& t) {
         t.b->Rotate({0, 0, -90});
       }},
      {"middle unparented", [](TransformTest& t) { t.b->SetParent(nullptr, false); }},
  };
  for (const auto& [name, change] : changes) {
    BuildChain();
    // Reads, and so caches, the chain's matrices, rotations and scales.
    const Vector3 before = c->position();
    (void)c->localToWorld(), (void)c->rotation(), (void)c->lossyScale();
    const uint32_t version = c->version();
    change(*this);
    EXPECT_NE(c->version(), version) << name;
    // What an uncached walk up the parents gives.
    Matrix4 walked = Matrix4::TRS(c->localPosition(), c->localRotation(), c->localScale());
    Quaternion turned = c->localRotation();
    Vector3 scaled = c->localScale();
    for (Transform* t = c->parent(); t; t = t->parent()) {
      walked = Matrix4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * walked;
      turned = t->localRotation() * turned;
      scaled = Scale(t->localScale(), scaled);
    }
    EXPECT_TRUE(SameRotation(c->rotation(), turned)) << name;
    EXPECT_TRUE(Near(c->lossyScale(), scaled)) << name;
    EXPECT_TRUE(Near(c->position(), walked.TransformPoint({0, 0, 0}))) << name;
    EXPECT_FALSE(Near(c->position(), before)) << name << ": the change should move c";
    EXPECT_TRUE(Near(c->localToWorld().TransformPoint({1, 2, 3}), walked.TransformPoint({1, 2, 3})))
        << name;
  }
}

// The caches take short cuts after a move (the local matrix's translation
// only, the world matrix's translation only, the world rotation and scale
// kept); through any mix of moves, turns and scalings, read or not in
// between, the world matrix stays bit for bit the full product of the chain.
TEST_F(TransformTest, AWorldMatrixAfterMovesAndTurnsIsTheFullProductBitForBit) {
  BuildChain();
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"root moved",
       [&] {
         a->SetLocalPosition({3, -1, 2});
       }},
      {"middle translated",
       [&] {
         b->Translate({0.25f, 0, -1});
       }},
      {"leaf placed in the world",
       [&] {
         c->SetPosition({1, 2, 3});
       }},
      {"middle turned",
       [&] {
         b->Rotate({10, 0, 30});
       }},
      {"root moved again",
       [&] {
         a->Translate({0, 0, 0.5f}, Space::World);
       }},
      {"root scaled",
       [&] {
         a->SetLocalScale({1, 3, 0.5f});
       }},
      {"leaf moved",
       [&] {
         c->SetLocalPosition({0, 1, 0});
       }},
      {"root turned in the world",
       [&] {
         a->SetRotation(Quaternion::Euler({0, 45, 0}));
       }},
      {"middle moved",
       [&] {
         b->SetLocalPosition({2, 0, 0});
       }},
  };
  for (int readEvery : {1, 2, 3}) {
    BuildChain();
    int n = 0;
    for (const auto& [name, step] : steps) {
      step();
      if (++n % readEvery) continue;
      Matrix4 full = Matrix4::TRS(a->localPosition(), a->localRotation(), a->localScale());
      Quaternion turned = a->localRotation();
      Vector3 scaled = a->localScale();
      for (Transform* t : {b, c}) {
        full = full * Matrix4::TRS(t->localPosition(), t->localRotation(), t->localScale());
        turned = turned * t->localRotation();
        scaled = Scale(scaled, t->localScale());
      }
      for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
          EXPECT_EQ(c->localToWorld().m[col][row], full.m[col][row])
              << name << ", read every " << readEvery << ": [" << col << "][" << row << "]";
        }
      }
      EXPECT_TRUE(SameRotation(c->rotation(), turned)) << name;
      EXPECT_TRUE(Near(c->lossyScale(), scaled)) << name;
    }
  }
}

struct EulerCase {
  Vector3 in;
  Vector3 out;
};

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, AnglesComeBackInZeroTo360) {
  const EulerCase& k = GetParam();
  const Vector3 e = Quaternion::Euler(k.in).EulerAngles();
  for (float v : {e.x, e.y, e.z}) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 360.0f);
  }
  EXPECT_TRUE(NearAngles(e, k.out));
  // Whatever form comes back, it is the same orientation.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(k.in)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EulerReadBack,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-30, 0, 0}, {330, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                      EulerCase{{0, 0, -10}, {0, 0, 350}}, EulerCase{{0, 370, 0}, {0, 10, 0}},
                      EulerCase{{45, 400, -720}, {45, 40, 0}},
                      EulerCase{{-20, -40, -60}, {340, 320, 300}},
                      // x is read back within ±90, so a half turn moves to y and z.
                      EulerCase{{180, 0, 0}, {0, 180, 180}},
                      // Straight up or down: z folds into y.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{-90, 0, 0}, {270, 0, 0}}));

TEST_F(TransformTest, LocalEulerAnglesReadBackWrapped) {
  Transform& t = scene().CreateObject("t").transform();
  t.SetLocalEulerAngles({0, 0, -10});
  EXPECT_TRUE(NearAngles(t.localEulerAngles(), {0, 0, 350}));
  EXPECT_NEAR(t.localEulerAngles().z, 350.0f, 1e-2f);
  // Game code adds to the read-back value without wrapping.
  t.SetLocalEulerAngles(t.localEulerAngles() + Vector3{0, 0, 20});
  EXPECT_NEAR(t.localEulerAngles().z, 10.0f, 1e-2f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacement) {
  BuildChain();
  Transform& x = scene().CreateObject("x").transform();
  x.SetLocalPosition({5, 5, 5});
  x.SetLocalEulerAngles({0, 0, 30});
  x.SetLocalScale({4, 4, 4});

  x.SetParent(c);
  EXPECT_EQ(x.parent(), c);
  ASSERT_EQ(c->children().size(), 1u);
  EXPECT_TRUE(Near(x.position(), {5, 5, 5}));
  EXPECT_TRUE(SameRotation(x.rotation(), Quaternion::Euler(0, 0, 30)));
  EXPECT_TRUE(Near(x.lossyScale(), {4, 4, 4}));
  EXPECT_TRUE(Near(x.localScale(), {2, 2, 2}));

  // Back to the root: still where it was, with its old local values.
  x.SetParent(nullptr);
  EXPECT_EQ(x.parent(), nullptr);
  EXPECT_TRUE(c->children().empty());
  EXPECT_TRUE(Near(x.localPosition(), {5, 5, 5}));
  EXPECT_TRUE(NearAngles(x.localEulerAngles(), {0, 0, 30}));
  EXPECT_TRUE(Near(x.localScale(), {4, 4, 4}));
}

TEST_F(TransformTest, SetParentWithoutKeepingWorldKeepsLocalValues) {
  BuildChain();
  Transform& x = scene().CreateObject("x").transform();
  x.SetLocalPosition({1, 0, 0});
  x.SetParent(a, false);
  EXPECT_TRUE(Near(x.localPosition(), {1, 0, 0}));
  // a's turn takes +x to -z, its scale doubles it.
  EXPECT_TRUE(Near(x.position(), {10, 0, -2}));
}

TEST_F(TransformTest, ReparentingMovesTheChildBetweenChildLists) {
  BuildChain();
  c->SetParent(a);
  EXPECT_TRUE(b->children().empty());
  ASSERT_EQ(a->children().size(), 2u);
  EXPECT_TRUE(Near(c->position(), {12, 2, 0}));
  EXPECT_TRUE(c->IsChildOf(*a));
  EXPECT_FALSE(c->IsChildOf(*b));
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  BuildChain();
  a->SetParent(c);
  EXPECT_EQ(a->parent(), nullptr);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(c->IsChildOf(*a));
  EXPECT_TRUE(Near(a->position(), {10, 0, 0}));
}

TEST_F(TransformTest, TranslateInSelfSpaceFollowsTheObjectsAxesNotItsScale) {
  Transform& parent = scene().CreateObject("p").transform();
  parent.SetLocalScale({3, 3, 3});
  Transform& t = scene().CreateObject("t", &parent).transform();
  t.SetLocalEulerAngles({0, 90, 0});

  t.Translate({0, 0, 1});  // own forward is world +x
  EXPECT_TRUE(Near(t.position(), {1, 0, 0}));
  t.Translate({0, 0, 1}, Space::World);
  EXPECT_TRUE(Near(t.position(), {1, 0, 1}));
  t.Translate({0, 2, 0});
  EXPECT_TRUE(Near(t.position(), {1, 2, 1}));

  // Under a turned parent (the track's blocks): along the object's own
  // axes in the world, whatever the parent's turn and scale.
  parent.SetLocalEulerAngles({0, 0, 45});
  parent.SetLocalScale({2, 0.5f, 4});
  const Vector3 before = t.position();
  const Vector3 forward = t.rotation() * Vector3{0, 0, 1};
  t.Translate({0, 0, 1});
  EXPECT_TRUE(Near(t.position(), before + forward));
}

TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
  Transform& self = scene().CreateObject("self").transform();
  Transform& world = scene().CreateObject("world").transform();
  self.SetEulerAngles({0, 90, 0});
  world.SetEulerAngles({0, 90, 0});

  // Pitching about the object's own x axis (world -z) tips its nose down.
  self.Rotate({90, 0, 0});
  EXPECT_TRUE(Near(self.forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(self.up(), {1, 0, 0}));
  // About the world x axis the nose (world +x) stays put and the top tips forward.
  world.Rotate({90, 0, 0}, Space::World);
  EXPECT_TRUE(Near(world.forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(world.up(), {0, 0, 1}));
}

TEST_F(TransformTest, RotateOnAChildTurnsAboutItsOwnAxes) {
  Transform& parent = scene().CreateObject("p").transform();
  parent.SetEulerAngles({0, 90, 0});
  Transform& t = scene().CreateObject("t", &parent).transform();
  t.Rotate({0, 0, 90});
  // Rolling about its own forward leaves forward alone.
  EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
  EXPECT_TRUE(NearAngles(t.localEulerAngles(), {0, 0, 90}));
  t.Rotate({0, 0, 90}, Space::World);
  EXPECT_TRUE(Near(t.forward(), {0, 1, 0}));
}

TEST_F(TransformTest, RepeatedSmallTurnsStayNormalizedAndWrap) {
  Transform& t = scene().CreateObject("t").transform();
  for (int i = 0; i < 36; ++i) t.Rotate({0, 0, -10});
  EXPECT_TRUE(SameRotation(t.rotation(), Quaternion::Identity()));
  t.Rotate({0, 0, -10});
  EXPECT_NEAR(t.eulerAngles().z, 350.0f, 0.05f);
  const Quaternion q = t.localRotation();
  EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f);
}

TEST_F(TransformTest, WorldToLocalInvertsLocalToWorld) {
  BuildChain();
  c->SetLocalScale({1, 0.5f, 3});
  const Vector3 p{0.3f, -2, 7};
  EXPECT_TRUE(Near(c->InverseTransformPoint(c->TransformPoint(p)), p, 1e-3f));
  EXPECT_TRUE(Near(c->TransformDirection({0, 0, 1}), c->forward()));
}

}  // namespace
}  // namespace enginetest
