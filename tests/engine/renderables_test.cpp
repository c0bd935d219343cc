// The engine's lists of drawables: what joins them, when, and what leaves.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Reads the engine's lists through a const reference, so the tests can change them only by way of
// the scene and the pool.
class RenderablesTest : public EngineTest {
 protected:
  const Renderables& lists() const { return eng.renderables(); }
  std::shared_ptr<Material> material = std::make_shared<Material>();
};

TEST_F(RenderablesTest, EachKindJoinsItsListWhenItWakesInWakingOrder) {
  GameObject& a = scene().CreateObject("A");
  auto& boxA = a.AddComponent<MeshRenderer>(MeshKind::Box, material);
  auto& label = a.AddComponent<TextMesh>();
  GameObject& b = scene().CreateObject("B", &a.transform());
  auto& boxB = b.AddComponent<MeshRenderer>(MeshKind::Sphere, material);
  auto& sprite = b.AddComponent<SpriteRenderer>("icon");
  auto& sparks = b.AddComponent<ParticleBurst>();
  b.AddComponent<BoxCollider>();  // not drawn
  // Adding a component is not enough to list it: while loading, waking is held back until
  // FinishLoading.
  EXPECT_EQ(lists().size(), 0u) << "nothing is listed before the scene wakes";

  eng.FinishLoading();
  // The extra parentheses keep the comma between the two pointers from splitting the macro's
  // arguments, as braces do not protect it. A's mesh precedes B's because A wakes first.
  EXPECT_EQ(lists().meshes(), (std::vector<MeshRenderer*>{&boxA, &boxB}));
  EXPECT_EQ(lists().texts(), std::vector<TextMesh*>{&label});
  EXPECT_EQ(lists().sprites(), std::vector<SpriteRenderer*>{&sprite});
  EXPECT_EQ(lists().particles(), std::vector<ParticleBurst*>{&sparks});

  // Added once the scene runs: listed at once.
  auto& late = a.AddComponent<SpriteRenderer>();
  // A was created before B, yet its new sprite comes last: the order is that of waking, not of
  // objects.
  EXPECT_EQ(lists().sprites(), (std::vector<SpriteRenderer*>{&sprite, &late}));
}

TEST_F(RenderablesTest, InactiveStaysListedAndDestroyedLeavesAtTheEndOfTheFrame) {
  eng.FinishLoading();
  GameObject& parent = scene().CreateObject("Parent");
  GameObject& child = scene().CreateObject("Child", &parent.transform());
  auto& mesh = child.AddComponent<MeshRenderer>(MeshKind::Box, material);
  auto& other = scene().CreateObject("Other").AddComponent<TextMesh>();

  parent.SetActive(false);
  // A whole frame passes so that any removal done at its end would show.
  Frame();
  EXPECT_EQ(lists().meshes(), std::vector<MeshRenderer*>{&mesh})
      << "the backend skips it, the list keeps it";

  scene().Destroy(parent);
  EXPECT_EQ(lists().meshes().size(), 1u) << "a destroy waits for the end of the frame";
  Frame();
  EXPECT_TRUE(lists().meshes().empty()) << "a child's drawable leaves with its parent";
  // The unrelated text stays, so the cleanup took out just what belonged to the destroyed
  // hierarchy.
  EXPECT_EQ(lists().texts(), std::vector<TextMesh*>{&other});
}

TEST_F(RenderablesTest, PooledInstancesStayListedWhileIdle) {
  eng.FinishLoading();
  GameObject& root = scene().CreateObject("PoolRoot");
  ObjectPool& pool = eng.CreatePool(root, "Main");
  const Template plus{"Plus", [](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject("Plus");
                        o.AddComponent<SpriteRenderer>("plus_one");
                        return o;
                      }};
  // The sprites join as the instances wake during the preload, before any spawn.
  pool.Preload(plus, 3);
  EXPECT_EQ(lists().sprites().size(), 3u);
  // Takes one of the three idle instances, so no fourth sprite is made.
  Transform& taken = pool.Spawn(plus, {}, Quaternion::Identity());
  pool.Despawn(taken);
  Frame();
  EXPECT_EQ(lists().sprites().size(), 3u) << "taking and returning neither adds nor removes";
}

}  // namespace
}  // namespace enginetest
