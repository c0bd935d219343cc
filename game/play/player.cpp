/*
 * Turns the ball's trigger contacts into landing state and calls on the controller. Entering a
 * floor part sets isOnFloor, which BallJump clears at take-off and CanJump reads once the hop
 * ends, to score or end the round.
 */
#include "game/play/player.h"

#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"

namespace game {

void Player::Awake() {
  if (auto* o = engine().scene().FindWithTag(tags::kGameController)) {
    gameC = o->GetComponent<GameController>();
  }
}

void Player::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& object = other.gameObject();
  if (object.CompareTag(tags::kFloorChild)) {
    isOnFloor = true;
    floorUnder_ = &object;
  } else if (object.CompareTag(tags::kGem)) {
    if (gameC) gameC->GemCollected(other.transform());
  } else if (object.CompareTag(tags::kTutorial)) {
    if (gameC && gameC->showTutorial == 1) gameC->Tutorial(true);
  }
}

void Player::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kFloorChild)) return;
  // When the next block is entered first, the reference has already moved on and stays.
  if (floorUnder_.get() == &other.gameObject()) floorUnder_ = {};
  // Resting on the block and leaving it without a tap: rolled off its end.
  if (gameC && gameC->canJump && !gameC->gameOver) {
    // BallJump clears canJump at take-off, so leaving a block mid-hop doesn't get here.
    gameC->canJump = false;
    gameC->GameOver(true);
  }
  isOnFloor = false;
}

}  // namespace game
