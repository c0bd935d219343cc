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

bool RandomBot::WantsTap(engine::Engine& engine, const game::GameController& controller) {
  if (controller.gameOver) {
    nextTapAt_ = -1;
    return false;
  }
  const double now = engine.time().realTime;
  if (nextTapAt_ < 0) nextTapAt_ = now + random_.Range(0.2f, 1.4f);
  if (now < nextTapAt_) return false;
  nextTapAt_ = now + random_.Range(0.2f, 1.4f);
  return true;
}

}  // namespace host
