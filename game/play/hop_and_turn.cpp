// The game's one control: a tap hops the ball and turns the whole track by
// 45 degrees so the next block comes under it. The hop (two equal halves)
// lasts exactly as long as the turn; the landing check then scores or ends
// the round.
#include "engine/render/particles.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/play/player.h"
#include "game/scene/track_geometry.h"

namespace game {

namespace {
using geometry::kHopHeight;
using geometry::kTurnDegrees;
using geometry::kTurnSeconds;
constexpr float kHopHalfSeconds = geometry::kHopSeconds / 2;
constexpr float kSpeedStep = 0.002f;
constexpr float kTopTimeScale = 1.15f;
constexpr int kSpeedUpFromPoints = 10;
constexpr int kLandingBuzzMs = 12;
}  // namespace

void GameController::MoveBall(bool tutorialJump) {
  if (tutorialJump || (!paused && showTutorial != 1)) {
    BallJump();
    RotateFloor();
  } else if (paused && engine().input().GetPointerDown()) {
    Tutorial(false);
  }
}

void GameController::BallJump() {
  if (playerS) playerS->isOnFloor = false;
  PlaySound("moveSound");
  canJump = false;
  if (playerShadow) playerShadow->SetActive(false);
  if (!playerBall) return;
  // Targets come from the world height and go to the local one; the ball's
  // container sits at height 0 unscaled, so both are the same.
  Transform& ball = playerBall->transform();
  engine()
      .tweens()
      .MoveLocalY(ball, ball.position().y + kHopHeight, kHopHalfSeconds)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([this] { BallJump2(); });
}

void GameController::BallJump2() {
  if (!playerBall) return;
  Transform& ball = playerBall->transform();
  engine()
      .tweens()
      .MoveLocalY(ball, ball.position().y - kHopHeight, kHopHalfSeconds)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([this] { CanJump(); });
}

void GameController::CanJump() {
  if (!playerS || !playerS->isOnFloor) {
    GameOver(false);
    return;
  }
  score += 1;
  ShowScore();
  if (shownPoints() >= kSpeedUpFromPoints) IncreaseGameSpeed();
  CheckFloorColorChange();
  if (playerShadow) playerShadow->SetActive(true);
  PuffLandingDust();
  Buzz(kLandingBuzzMs);
  canJump = true;
  if (jumpAgain) {
    jumpAgain = false;
    MoveBall(false);
  }
}

// A puff of dust in the floor's own colour, left on the floor the ball landed
// on; it returns itself to the pool like the gem's burst.
void GameController::PuffLandingDust() {
  if (!landingDust || !playerBall) return;
  Transform* floor = playerS ? playerS->floorUnder() : nullptr;
  Vector3 at = playerBall->transform().position();
  at.y -= geometry::kBallRadius;
  Transform& dust = pool().Spawn(*landingDust, at, engine::Quaternion::Euler(-90, 0, 0), floor);
  if (auto* puff = dust.gameObject().GetComponent<engine::ParticleBurst>(); puff && floorMat) {
    const Color f = floorMat->color;
    puff->color = {0.45f * f.r + 0.55f, 0.45f * f.g + 0.55f, 0.45f * f.b + 0.55f, 0.8f};
  }
}

void GameController::IncreaseGameSpeed() {
  const float scale = engine().time().timeScale;
  if (scale <= kTopTimeScale) engine().SetTimeScale(scale + kSpeedStep);
}

void GameController::RotateFloor() {
  canSpawnFloor = false;
  // While a round rolls there are always blocks queued ahead; an empty queue
  // (nothing built) turns by nothing rather than reading past the end.
  const float direction = rotationList.empty()   ? 0.0f
                          : rotationList.front() ? kTurnDegrees
                                                 : -kTurnDegrees;
  for (Transform* block : floorList) {
    const float z = block->eulerAngles().z;
    engine().tweens().Rotate(*block, {0, 0, z + direction}, kTurnSeconds).OnComplete([this] {
      CanSpawnFloor();
    });
  }
  if (floorList.empty()) canSpawnFloor = true;
  lastFloorRotation += direction;
  rotationList.pop_front();
  if (auto e = engine().trace().Event("turn")) e.Num("direction", direction);
}

void GameController::CanSpawnFloor() { canSpawnFloor = true; }

}  // namespace game
