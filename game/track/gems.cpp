// Gems: taking one scores a point, adds to the purse and leaves two effects.
#include "game/common/counters.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/track/floor.h"
#include "game/track/pickup_effects.h"

namespace game {

namespace {
constexpr float kPlusOneRise = 4.5f;
constexpr float kPlusOneSeconds = 1.0f;
constexpr float kPlusOneIdleScale = 0.45f;
constexpr float kPopSeconds = 0.35f;

// The pop on top of the idle scale: up quickly to its peak, then back down
// to 1 a little more slowly, at time t (0..1) of the pop.
float PopFactor(float t) {
  constexpr float kPeakAt = 0.3f, kPeak = 1.45f;
  auto easeOut = [](float u) { return 1 - (1 - u) * (1 - u); };
  if (t < kPeakAt) return 1 + (kPeak - 1) * easeOut(t / kPeakAt);
  return kPeak + (1 - kPeak) * easeOut((t - kPeakAt) / (1 - kPeakAt));
}

engine::ObjectRef FindPoolRoot(engine::Engine& engine) {
  return engine.scene().FindWithTag(tags::kMainPool);
}
}  // namespace

void GameController::GemCollected(Transform& gem) {
  PlaySound("gemSound");
  if (showTutorial != 1) {
    score += 1;
    ShowScore();
    CheckFloorColorChange();
    gemCount = SaturatingAdd(gemCount, 1);
  }
  Transform* parent = gem.parent();
  const Vector3 at = gem.position();
  // Both ride on the gem's floor part from the moment they are told they
  // were taken, so the "+1" rises from where the gem lay.
  if (gemParticles) pool().Spawn(*gemParticles, at, engine::Quaternion::Euler(-90, 0, 0), parent);
  if (plusOne) pool().Spawn(*plusOne, at, engine::Quaternion::Identity(), parent);
  Transform* block = parent ? parent->parent() : nullptr;
  if (block) {
    if (auto* floor = block->gameObject().GetComponent<Floor>()) floor->RemoveGem();
  }
  if (mainPool) gem.SetParent(&mainPool->transform());
  if (auto e = engine().trace().Event("gem")) e.Int("gems", gemCount);
}

void PlusOne::Awake() { mainPool = FindPoolRoot(engine()); }

void PlusOne::OnSpawned() {
  if (sprite) sprite->color.a = 1;
  Transform& t = transform();
  engine()
      .tweens()
      .MoveLocalY(t, t.localPosition().y + kPlusOneRise, kPlusOneSeconds)
      .SetEase(engine::Ease::OutQuint)
      .OnComplete([this] { Despawn(); });
  if (sprite) engine().tweens().Alpha(gameObject(), sprite->color, 0, kPlusOneSeconds);
  // From the idle scale, not the present one: a pop cut short by a reset
  // that stopped every tween must not carry into the next pickup.
  engine()
      .tweens()
      .Value(gameObject(), 0, 1, kPopSeconds,
             [plus = &t](float p) {
               const float s = kPlusOneIdleScale * PopFactor(p);
               plus->SetLocalScale({s, s, s});
             })
      .SetEase(engine::Ease::Linear);
}

void PlusOne::Despawn() {
  if (auto* pool = engine().FindPool(kMainPoolName)) pool->Despawn(transform());
}

void PlusOne::OnDespawned() {
  // Returned early with its block (a quick replay): the rise must not finish
  // later on a "+1" that has been taken again.
  engine().tweens().Cancel(gameObject());
  if (mainPool) transform().SetParent(&mainPool->transform());
  transform().SetRotation(engine::Quaternion::Identity());
  transform().SetLocalScale({kPlusOneIdleScale, kPlusOneIdleScale, kPlusOneIdleScale});
}

void DestroyParticle::Awake() { mainPool = FindPoolRoot(engine()); }

void DestroyParticle::OnSpawned() {
  // A wait left from an early return must not cut this burst short.
  StopSequence("WaitAndDestroy");
  StartSequence("WaitAndDestroy", WaitAndDestroy());
}

engine::Sequence DestroyParticle::WaitAndDestroy() {
  co_await engine::Wait(waitTime);
  if (auto* pool = engine().FindPool(kMainPoolName)) pool->Despawn(transform());
}

void DestroyParticle::OnDespawned() {
  if (mainPool) transform().SetParent(&mainPool->transform());
}

}  // namespace game
