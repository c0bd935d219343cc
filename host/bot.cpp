#include "host/bot.h"

#include <cmath>

#include "game/play/game_controller.h"
#include "game/scene/track_geometry.h"
#include "game/track/floor.h"

namespace host {

namespace {

struct Span {
  float nearEdge, farEdge;
};

bool FloorSpan(const engine::Transform& block, Span& span) {
  const auto* floor = block.gameObject().GetComponent<game::Floor>();
  if (!floor || !floor->subFloor) return false;
  const auto* box = floor->subFloor->GetComponent<engine::BoxCollider>();
  if (!box) return false;
  const engine::Transform& part = floor->subFloor->transform();
  // Blocks turn only about the depth axis, so the depth of a point does not
  // depend on the turn.
  span.nearEdge = part.TransformPoint(box->center - engine::Vector3{0, 0, box->size.z / 2}).z;
  span.farEdge = part.TransformPoint(box->center + engine::Vector3{0, 0, box->size.z / 2}).z;
  return true;
}

float BallDepth(const game::GameController& controller) {
  return controller.playerBall ? controller.playerBall->transform().position().z
                               : game::geometry::kBallRestPosition.z;
}

}  // namespace

const char* BotName(BotKind kind) {
  switch (kind) {
    case BotKind::Perfect:
      return "perfect";
    case BotKind::Random:
      return "random";
    case BotKind::None:
      return "none";
  }
  return "unknown";
}

TrackReading ReadTrack(const game::GameController& controller) {
  TrackReading reading;
  const float ball = BallDepth(controller);
  const auto& blocks = controller.floorList;
  for (size_t i = 0; i < blocks.size(); ++i) {
    Span span{};
    if (!FloorSpan(*blocks[i], span)) continue;
    if (reading.current < 0) {
      if (span.nearEdge <= ball && ball <= span.farEdge) reading.current = static_cast<int>(i);
      continue;
    }
    reading.nextNearEdge = span.nearEdge;
    reading.hasNext = true;
    break;
  }
  return reading;
}

float PerfectBot::TapDistance(const game::GameController& controller) {
  return game::geometry::TapDistance(std::fabs(controller.floorSpeed.z));
}

bool PerfectBot::WantsTap(engine::Engine&, const game::GameController& controller) {
  if (controller.gameOver || !controller.canJump || controller.paused) return false;
  const TrackReading reading = ReadTrack(controller);
  if (reading.current < 0 || !reading.hasNext) return false;
  return reading.nextNearEdge - BallDepth(controller) <= TapDistance(controller);
}

double RandomBot::Gaussian() {
  const double u = 1.0 - random_.Range(0.0f, 1.0f);  // (0, 1]: log(u) is finite
  const double v = random_.Range(0.0f, 1.0f);
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
}

bool RandomBot::WantsTap(engine::Engine& engine, const game::GameController& controller) {
  if (controller.gameOver || !controller.canJump || controller.paused) {
    aimed_ = false;
    return false;
  }
  // Autoplay asks only while a round rolls, so a new round is told by its
  // number, not by a game over seen in between.
  if (!aimed_ || aimedRound_ != controller.roundsPlayed) {
    error_ = errorSeconds_ * Gaussian();
    aimed_ = true;
    aimedRound_ = controller.roundsPlayed;
  }
  const TrackReading reading = ReadTrack(controller);
  if (reading.current < 0 || !reading.hasNext) return false;
  // The track comes this far per real second; a late tap lets it come closer.
  const double realSpeed = std::fabs(controller.floorSpeed.z) * engine.time().timeScale;
  const double aim = PerfectBot::TapDistance(controller) - error_ * realSpeed;
  // The frame nearest the aimed moment taps, so frames add no lateness.
  const double halfFrame = realSpeed * engine.time().unscaledDeltaTime / 2;
  if (reading.nextNearEdge - BallDepth(controller) - aim > halfFrame) return false;
  aimed_ = false;
  return true;
}

}  // namespace host
