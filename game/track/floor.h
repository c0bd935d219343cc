// A block of the track: its floor part rises into place when the block is
// taken from the pool, and one block in five carries a gem.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;

class Floor : public engine::Component {
 public:
  bool startFloor = false;
  engine::ObjectRef subFloor;                 // the floor part, a direct child
  engine::Transform* nextSpawnPos = nullptr;  // end marker, a child of the block
  const engine::Template* gem = nullptr;
  engine::Ref<GameController> gameC;
  engine::ObjectRef mainPool;
  engine::Transform* tempGem = nullptr;  // the gem lying on this block

  void Awake() override;
  void OnSpawned() override;
  void RemoveGem();

 private:
  engine::ObjectPool* pool_ = nullptr;
};

// Fixed trigger volume ahead of the ball: every block that reaches it adds
// one block at the far end.
class FloorBuilder : public engine::Component {
 public:
  engine::Ref<GameController> gameC;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

// Fixed trigger volume behind the camera: blocks that reach it leave play.
class FloorRemover : public engine::Component {
 public:
  engine::Ref<GameController> gameC;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
