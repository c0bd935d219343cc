// Building the track block by block, and returning blocks to the pool.
#include <algorithm>

#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/track_geometry.h"
#include "game/track/floor.h"

namespace game {

namespace {
using geometry::kStartBlockPosition;
constexpr int kFirstBlocks = 12;
constexpr float kFirstBlocksInterval = 0.1f;
constexpr int kBlocksPerDifficultyStep = 25;
constexpr int kTopSmallBlockPercentage = 5;
}  // namespace

// nextSpawnPos returns to the first marker before the sequence starts, because BuildNewFloor takes
// its depth from there.
void GameController::SetupFloors() {
  nextSpawnPos = firstSpawnPos;
  if (firstFloor) {
    Transform& block =
        pool().Spawn(*firstFloor, kStartBlockPosition, engine::Quaternion::Identity());
    floorList.push_back(&block);
    if (auto e = engine().trace().Event("blockBuilt")) {
      e.Str("kind", "start").Num("rotation", 0).Num("depth", kStartBlockPosition.z);
    }
  }
  StartSequence("BuildFirstFloors", BuildFirstFloors());
}

Sequence GameController::BuildFirstFloors() {
  for (int i = 0; i < kFirstBlocks; ++i) {
    // Started but not awaited: a block held back by a turn does not hold up this loop.
    StartSequence("BuildNewFloor", BuildNewFloor());
    co_await engine::Wait(kFirstBlocksInterval);
  }
}

Sequence GameController::BuildNewFloor() {
  // A block built during a turn would miss the turn: wait for it to end.
  while (!canSpawnFloor) co_await engine::NextFrame();
  blockCounter += 1;
  if (blockCounter >= kBlocksPerDifficultyStep) {
    // Raised before this block's size is drawn, so the block that completes the count of 25
    // already uses the new value. A 4 still rises to 5; a 5 stays.
    if (smallBlockPercentage <= kTopSmallBlockPercentage - 1) smallBlockPercentage += 1;
    blockCounter = 0;
  }
  if (trackRandom.Range(0, 2) == 1) {
    // The angle adds up from block to block: from 0, two steps down and one up give -45, -90, -45.
    // The queued true is the +45 turn that undoes this step.
    lastFloorRotation -= 45;
    rotationList.push_back(true);
  } else {
    lastFloorRotation += 45;
    rotationList.push_back(false);
  }
  // A draw equal to smallBlockPercentage still counts as small: at 3, a draw of 3 is small and a 4
  // is normal.
  const bool small = trackRandom.Range(0, 10) <= smallBlockPercentage;
  const engine::Template* kind = floorArray[small ? 0 : 1];
  if (!kind) co_return;
  const float depth = nextSpawnPos ? nextSpawnPos->position().z : 0.0f;
  Transform& block =
      pool().Spawn(*kind, {0, 0, depth}, engine::Quaternion::Euler(0, 0, lastFloorRotation));
  floorList.push_back(&block);
  if (auto e = engine().trace().Event("blockBuilt")) {
    e.Str("kind", small ? "small" : "normal")
        .Num("rotation", lastFloorRotation)
        .Num("depth", depth);
  }
}

void GameController::RemoveFloor(Transform& floorTransform) {
  // Taken off the list before the despawn, so floorList does not keep a pointer to a block that is
  // back in the pool.
  floorList.erase(std::remove(floorList.begin(), floorList.end(), &floorTransform),
                  floorList.end());
  if (auto* floor = floorTransform.gameObject().GetComponent<Floor>()) floor->RemoveGem();
  pool().Despawn(floorTransform);
  if (auto e = engine().trace().Event("blockRemoved")) {
  }
}

// Gems are detached before their blocks are despawned, or they would go back still hanging on
// them. A gem's block is two levels up: gem, floor part, block.
void GameController::DeleteOldFloors() {
  floorList.clear();
  lastFloorRotation = 0;
  engine::Scene& scene = engine().scene();
  scratch_.clear();
  scene.FindAllActiveWithTag(tags::kGem, scratch_);
  for (engine::GameObject* gem : scratch_) {
    Transform* parent = gem->transform().parent();
    Transform* block = parent ? parent->parent() : nullptr;
    if (block) {
      if (auto* floor = block->gameObject().GetComponent<Floor>()) floor->RemoveGem();
    }
    if (mainPool) gem->transform().SetParent(&mainPool->transform());
  }
  scratch_.clear();
  // Reuses scratch_, emptied just above so that the loop below despawns blocks and not the gems of
  // the first search.
  scene.FindAllActiveWithTag(tags::kFloor, scratch_);
  for (engine::GameObject* block : scratch_) pool().Despawn(block->transform());
  scratch_.clear();
}

// Keeps the address, not a position: BuildNewFloor reads the depth when it spawns, so the marker
// must still exist then.
void GameController::SetNextSpawnPosition(Transform& nextSpawn) { nextSpawnPos = &nextSpawn; }

}  // namespace game
