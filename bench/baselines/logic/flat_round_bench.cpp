// What the rolling round's logic costs when written as a minimal program
// would write it: flat arrays, objects in parent-before-child order, a dirty
// flag per placement, world matrices only where a collider needs them,
// world boxes only for colliders that moved, a quick
// miss for boxes further apart than their bounding spheres, and trigger
// enters and exits from a sorted list of touching pairs. The arrays are
// copied from the real game a minute into a round, so the baseline has the
// game's own objects, hierarchy, colliders, layers and masks; each frame
// moves what the game moves every frame (the blocks along their own axes,
// the spinners about theirs), back and forth so the track stays where the
// round has it. Two variants: every pair of live colliders tested against
// the layer masks, and a kept list of the pairs the masks let meet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "apps/turnroll-sim/rolling_round.h"
#include "engine/physics/physics.h"
#include "game/play/spinners.h"

namespace {

using engine::Matrix4;
using engine::OrientedBox;
using engine::Quaternion;
using engine::Vector3;
using engine::WorldSphere;

struct FlatRound {
  // Objects, parents first.
  std::vector<int> parent;
  std::vector<Vector3> position, scale;
  std::vector<Quaternion> rotation;
  std::vector<uint8_t> active, dirty, moved;
  // Holds a collider or is above one: the logic reads its world matrix (the
  // others only the renderer does).
  std::vector<uint8_t> needed;
  std::vector<Matrix4> world;
  // What moves every frame.
  std::vector<int> blocks;
  Vector3 blockStep;
  std::vector<int> spinners;
  std::vector<Vector3> spin;  // degrees per frame
  // Colliders, in the engine's order.
  struct Collider {
    int object;
    bool sphere;
    Vector3 center, size;  // size.x: a sphere's radius
    uint32_t layerBit, mask;
  };
  std::vector<Collider> colliders;
  std::vector<OrientedBox> boxes;
  std::vector<float> bounds;  // a box's circumscribed radius
  std::vector<WorldSphere> spheres;
  std::vector<uint32_t> kept;  // pairs as (a << 16 | b), a < b
  std::vector<uint32_t> previous, current;
  long long enters = 0, exits = 0, frame = 0, matrices = 0;

  size_t objectCount() const { return parent.size(); }
};

// Copies the real round's scene into flat arrays.
FlatRound Snapshot(engine::Engine& engine, const game::GameController& game) {
  FlatRound flat;
  std::unordered_map<const engine::Transform*, int> index;
  std::vector<const engine::Transform*> roots;
  auto addRoot = [&](const engine::Transform* t) {
    while (t->parent()) t = t->parent();
    if (std::find(roots.begin(), roots.end(), t) == roots.end()) roots.push_back(t);
  };
  engine.scene().ForEachActiveComponent([&](engine::Component& c) { addRoot(&c.transform()); });
  for (const engine::Collider* c : engine.physics().colliders()) addRoot(&c->transform());
  std::vector<const engine::Transform*> order;
  auto visit = [&](auto& self, const engine::Transform* t) -> void {
    index[t] = static_cast<int>(order.size());
    order.push_back(t);
    for (const engine::Transform* child : t->children()) self(self, child);
  };
  for (const engine::Transform* root : roots) visit(visit, root);
  for (const engine::Transform* t : order) {
    flat.parent.push_back(t->parent() ? index[t->parent()] : -1);
    flat.position.push_back(t->localPosition());
    flat.rotation.push_back(t->localRotation());
    flat.scale.push_back(t->localScale());
    flat.active.push_back(t->gameObject().activeInHierarchy());
    flat.world.push_back(t->localToWorld());
  }
  const size_t n = order.size();
  flat.dirty.assign(n, 0);
  flat.moved.assign(n, 0);
  const float dt = 1.0f / 60.0f;
  for (const engine::Transform* block : game.floorList) flat.blocks.push_back(index[block]);
  flat.blockStep = game.floorSpeed * dt;
  engine.scene().ForEachActiveComponent([&](engine::Component& c) {
    if (auto* r = dynamic_cast<game::Rotate*>(&c)) {
      flat.spinners.push_back(index[&c.transform()]);
      flat.spin.push_back(r->rotation * dt);
    } else if (auto* s = dynamic_cast<game::RotateSphere*>(&c); s && s->canRotate) {
      flat.spinners.push_back(index[&c.transform()]);
      flat.spin.push_back(s->rotationV * dt);
    }
  });
  for (const engine::Collider* c : engine.physics().colliders()) {
    FlatRound::Collider fc;
    fc.object = index[&c->transform()];
    fc.sphere = c->shape() == engine::ShapeKind::Sphere;
    fc.center = c->center;
    fc.size = fc.sphere ? Vector3{static_cast<const engine::SphereCollider*>(c)->radius, 0, 0}
                        : static_cast<const engine::BoxCollider*>(c)->size;
    fc.layerBit = engine::LayerBit(c->gameObject().layer());
    fc.mask = c->mask;
    if (!c->enabled()) flat.active[fc.object] = 0;
    flat.colliders.push_back(fc);
  }
  flat.needed.assign(n, 0);
  for (const auto& c : flat.colliders) {
    for (int i = c.object; i >= 0; i = flat.parent[i]) flat.needed[i] = 1;
  }
  const size_t cn = flat.colliders.size();
  flat.boxes.resize(cn);
  flat.bounds.resize(cn);
  flat.spheres.resize(cn);
  for (uint32_t a = 0; a < cn; ++a) {
    for (uint32_t b = a + 1; b < cn; ++b) {
      const auto& ca = flat.colliders[a];
      const auto& cb = flat.colliders[b];
      if ((ca.mask & cb.layerBit) || (cb.mask & ca.layerBit)) flat.kept.push_back(a << 16 | b);
    }
  }
  flat.previous.reserve(cn * cn / 2);
  flat.current.reserve(cn * cn / 2);
  std::fill(flat.dirty.begin(), flat.dirty.end(), 1);
  return flat;
}

void Move(FlatRound& f) {
  // Back and forth every two seconds: the blocks stay around the ball.
  const float sign = (f.frame / 120) % 2 == 0 ? 1.0f : -1.0f;
  ++f.frame;
  for (int b : f.blocks) {
    f.position[b] += f.rotation[b] * (f.blockStep * sign);
    f.dirty[b] = 1;
  }
  for (size_t i = 0; i < f.spinners.size(); ++i) {
    const int s = f.spinners[i];
    f.rotation[s] = (f.rotation[s] * Quaternion::Euler(f.spin[i])).Normalized();
    f.dirty[s] = 1;
  }
}

void UpdateWorld(FlatRound& f) {
  const size_t n = f.objectCount();
  for (size_t i = 0; i < n; ++i) {
    const int p = f.parent[i];
    const bool moved = f.dirty[i] || (p >= 0 && f.moved[p]);
    f.moved[i] = moved;
    f.dirty[i] = 0;
    if (!moved || !f.active[i] || !f.needed[i]) continue;
    ++f.matrices;
    const Matrix4 local = Matrix4::TRS(f.position[i], f.rotation[i], f.scale[i]);
    f.world[i] = p >= 0 ? f.world[p] * local : local;
  }
}

void UpdateShapes(FlatRound& f) {
  for (size_t i = 0; i < f.colliders.size(); ++i) {
    const auto& c = f.colliders[i];
    if (!f.active[c.object] || !f.moved[c.object]) continue;
    const Matrix4& m = f.world[c.object];
    if (c.sphere) {
      const Vector3 s{m.Column(0).Length(), m.Column(1).Length(), m.Column(2).Length()};
      f.spheres[i] = {m.TransformPoint(c.center), c.size.x * std::max({s.x, s.y, s.z})};
      continue;
    }
    OrientedBox& box = f.boxes[i];
    box.center = m.TransformPoint(c.center);
    const float size[3] = {c.size.x, c.size.y, c.size.z};
    float half[3];
    for (int k = 0; k < 3; ++k) {
      const Vector3 column = m.Column(k);
      const float length = column.Length();
      box.axis[k] = length > 0 ? column / length : Vector3{};
      half[k] = std::fabs(size[k] * length) / 2;
    }
    box.half = {half[0], half[1], half[2]};
    f.bounds[i] = box.half.Length();
  }
}

bool Touching(const FlatRound& f, uint32_t a, uint32_t b) {
  const auto& ca = f.colliders[a];
  const auto& cb = f.colliders[b];
  if (ca.sphere && cb.sphere) return engine::Overlaps(f.spheres[a], f.spheres[b]);
  if (ca.sphere) return engine::Overlaps(f.spheres[a], f.boxes[b]);
  if (cb.sphere) return engine::Overlaps(f.spheres[b], f.boxes[a]);
  // Boxes further apart than their circumscribed spheres miss.
  const Vector3 d = f.boxes[b].center - f.boxes[a].center;
  const float reach = f.bounds[a] + f.bounds[b];
  if (engine::Dot(d, d) > reach * reach) return false;
  return engine::Overlaps(f.boxes[a], f.boxes[b]);
}

void Events(FlatRound& f) {
  // Both lists are sorted: one merge finds the enters and the exits.
  size_t i = 0, j = 0;
  while (i < f.previous.size() || j < f.current.size()) {
    if (j == f.current.size() || (i < f.previous.size() && f.previous[i] < f.current[j])) {
      ++f.exits;
      ++i;
    } else if (i == f.previous.size() || f.current[j] < f.previous[i]) {
      ++f.enters;
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  f.previous.swap(f.current);
}

void StepAllPairs(FlatRound& f) {
  Move(f);
  UpdateWorld(f);
  UpdateShapes(f);
  f.current.clear();
  const uint32_t n = static_cast<uint32_t>(f.colliders.size());
  for (uint32_t a = 0; a < n; ++a) {
    const auto& ca = f.colliders[a];
    if (!f.active[ca.object]) continue;
    for (uint32_t b = a + 1; b < n; ++b) {
      const auto& cb = f.colliders[b];
      if (!f.active[cb.object]) continue;
      if (!(ca.mask & cb.layerBit) && !(cb.mask & ca.layerBit)) continue;
      if (Touching(f, a, b)) f.current.push_back(a << 16 | b);
    }
  }
  Events(f);
}

void StepKeptPairs(FlatRound& f) {
  Move(f);
  UpdateWorld(f);
  UpdateShapes(f);
  f.current.clear();
  for (uint32_t pair : f.kept) {
    const uint32_t a = pair >> 16, b = pair & 0xffff;
    if (!f.active[f.colliders[a].object] || !f.active[f.colliders[b].object]) continue;
    if (Touching(f, a, b)) f.current.push_back(pair);
  }
  Events(f);
}

template <void (*StepFn)(FlatRound&)>
void BM_Baseline(benchmark::State& state) {
  sim::RollingRound round;
  for (int i = 0; i < 60 * 60; ++i) round.Step();  // the same minute in as BM_RollingFrame
  FlatRound flat = Snapshot(round.session().engine(), round.session().controller());
  for (int i = 0; i < 240; ++i) StepFn(flat);
  const long long matricesBefore = flat.matrices;
  long long frames = 0;
  for (auto _ : state) {
    StepFn(flat);
    ++frames;
  }
  state.counters["matrices_per_frame"] =
      frames ? static_cast<double>(flat.matrices - matricesBefore) / frames : 0;
  size_t live = 0;
  for (const auto& c : flat.colliders) live += flat.active[c.object];
  state.counters["objects"] = static_cast<double>(flat.objectCount());
  state.counters["colliders"] = static_cast<double>(flat.colliders.size());
  state.counters["live_colliders"] = static_cast<double>(live);
  state.counters["kept_pairs"] = static_cast<double>(flat.kept.size());
  state.counters["touching"] = static_cast<double>(flat.previous.size());
  benchmark::DoNotOptimize(flat.enters + flat.exits);
}
void BM_BaselineFlatAllPairs(benchmark::State& state) { BM_Baseline<StepAllPairs>(state); }
void BM_BaselineFlatKeptPairs(benchmark::State& state) { BM_Baseline<StepKeptPairs>(state); }
BENCHMARK(BM_BaselineFlatAllPairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineFlatKeptPairs)->Unit(benchmark::kMicrosecond);

}  // namespace
