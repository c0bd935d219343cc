// The two effects of a gem pickup. Both ride along on the block they were
// spawned on and return themselves to the pool.
#pragma once

#include "engine/engine.h"

namespace game {

// The floating +1: rises and fades over one second.
class PlusOne : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> sprite;
  engine::ObjectRef mainPool;

  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;
  void Despawn();
};

// The particle burst: stays `waitTime` seconds.
class DestroyParticle : public engine::Component {
 public:
  float waitTime = 1;
  engine::ObjectRef mainPool;

  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;
  engine::Sequence WaitAndDestroy();
};

}  // namespace game
