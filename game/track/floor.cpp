/*
 * Handles a track block's life: a spawned block publishes where the next one goes, rises into
 * place and may carry a gem. Two trigger components use the same controller, one to start building
 * a block and the other to remove one. Blocks and gems are reused through a pool, so the setup for
 * each use belongs in OnSpawned rather than Awake.
 */
#include "game/track/floor.h"

#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"

namespace game {

namespace {
constexpr float kRiseDepth = 20.0f;
constexpr float kFloorHeight = -2.5f;  // the floor part's resting local height
constexpr float kRiseSeconds = 1.0f;
constexpr Vector3 kGemLocalPosition{0, 1, -0.1f};
constexpr Vector3 kGemLocalScale{0.6666666f, 2, 0.25f};

GameController* FindController(engine::Engine& engine) {
  auto* o = engine.scene().FindWithTag(tags::kGameController);
  return o ? o->GetComponent<GameController>() : nullptr;
}
}  // namespace

void Floor::Awake() {
  gameC = FindController(engine());
  if (auto* o = engine().scene().FindWithTag(tags::kMainPool)) mainPool = o;
  pool_ = engine().FindPool(kMainPoolName);
  if (startFloor && gameC) gameC->firstSpawnPos = nextSpawnPos;
}

void Floor::OnSpawned() {
  // Published before the start-floor return, because the next block has to attach to a start floor
  // too.
  if (gameC && nextSpawnPos) gameC->nextSpawnPos = nextSpawnPos;
  if (startFloor) return;
  if (subFloor) {
    Transform& part = subFloor->transform();
    Vector3 p = part.localPosition();
    p.y -= kRiseDepth;
    part.SetLocalPosition(p);
    // The target is absolute: a part resting at -2.5 drops to -22.5 and climbs back within a
    // second.
    engine().tweens().MoveLocalY(part, kFloorHeight, kRiseSeconds);
  }
  // The gem is part of the track, so it draws from the track's stream.
  const int roll = (gameC ? gameC->trackRandom : engine().random()).Range(0, 5);
  // The roll is drawn before the other conditions are tested, so a tutorial or a missing gem does
  // not shift the track's random sequence. Only 0 out of 0 to 4 gives a gem.
  if (roll == 0 && gameC && gameC->showTutorial != 1 && gem && pool_ && subFloor) {
    Transform& g = pool_->Spawn(*gem);
    tempGem = &g;
    // Parented first, so that the local position and scale below are relative to the rising part
    // and the gem travels with it.
    g.SetParent(&subFloor->transform());
    g.SetRotation(transform().rotation());
    g.SetLocalPosition(kGemLocalPosition);
    g.SetLocalScale(kGemLocalScale);
  }
}

void Floor::RemoveGem() {
  if (!tempGem) return;
  // Moved off the block before it is despawned, so the pooled gem does not stay attached to the
  // block. Clearing tempGem makes a second call harmless.
  if (mainPool) tempGem->SetParent(&mainPool->transform());
  if (pool_) pool_->Despawn(*tempGem);
  tempGem = nullptr;
}

void FloorBuilder::Awake() { gameC = FindController(engine()); }

void FloorBuilder::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kFloorChild) || !gameC) return;
  gameC->StartSequence("BuildNewFloor", gameC->BuildNewFloor());
}

void FloorRemover::Awake() { gameC = FindController(engine()); }

void FloorRemover::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kFloorChild) || !gameC) return;
  // The tagged collider sits on a child, so its parent is the block to remove.
  if (Transform* block = other.transform().parent()) gameC->RemoveFloor(*block);
}

}  // namespace game
