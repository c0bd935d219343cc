/*
 * Loads a replay from disk and plays it at the pace of real time. Start builds the clock from the
 * recorded frame lengths, then the world, then the badge. Each Advance asks the clock how many
 * frames are due and steps the world that often; once the recording has run out, it runs plain
 * frames until the linger time is used up.
 */
#include "host/watched_world.h"

#include <algorithm>

#include "engine/storage/durable_file.h"
#include "game/scene/watch_scene.h"
#include "host/quote.h"

namespace host {

std::optional<game::Replay> LoadReplayFile(const std::filesystem::path& file, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string problem;
  const std::string name = Quote(file.string());
  switch (engine::durable::ReadFile(file, game::kMaxReplayBytes, bytes, problem)) {
    case engine::durable::ReadStatus::kRead:
      break;
    case engine::durable::ReadStatus::kMissing:
      if (error) *error = "no replay file " + name;
      return std::nullopt;
    case engine::durable::ReadStatus::kTooLarge:
      if (error) *error = name + " is too large to be a replay";
      return std::nullopt;
    case engine::durable::ReadStatus::kUnreadable:
      if (error) *error = "cannot read " + name + ": " + problem;
      return std::nullopt;
  }
  auto replay = game::DecodeReplay(bytes, &problem);
  // `problem` is filled by the decoder here, not by the read.
  if (!replay && error) *error = name + " is not a replay: " + problem;
  return replay;
}

WatchedWorld::WatchedWorld(const game::Replay& replay) {
  frameSeconds_.reserve(replay.frameTicks.size());
  for (const uint8_t ticks : replay.frameTicks) frameSeconds_.push_back(game::TickSeconds(ticks));
  clock_ = game::WatchClock(frameSeconds_);
}

WatchedWorld::~WatchedWorld() = default;

std::unique_ptr<WatchedWorld> WatchedWorld::Start(engine::Platform& device,
                                                  const std::string& language,
                                                  const game::Replay& replay, std::string* error) {
  std::unique_ptr<WatchedWorld> watched(new WatchedWorld(replay));
  // The world quietens the device: only its screen and its log are used.
  watched->world_ = ReplayWorld::Create(replay, device, language, error);
  // Gives up before the badge, which needs the world's engine; `error` was already set by Create.
  if (!watched->world_) return nullptr;
  game::BuildReplayBadge(watched->world_->engine());
  return watched;
}

bool WatchedWorld::Advance(double realSeconds) {
  if (over_) return false;
  const size_t due = clock_.Advance(realSeconds);
  // May be none on a display faster than the recording, or several after a slow frame.
  for (size_t i = 0; i < due; ++i) world_->Step();
  // The call that steps the last recorded frame skips this, so its time is not spent twice.
  if (clock_.done() && due == 0) {
    // The fall plays on in the display's time, with no input.
    const double dt = std::min(realSeconds, game::WatchClock::kLongestFrameSeconds);
    world_->engine().Frame(static_cast<float>(dt), {});
    // Adds the capped time, so one long stall cannot swallow the whole linger. At 60 calls a
    // second it takes about 72 of them to reach 1.2 seconds.
    afterLast_ += dt;
    if (afterLast_ >= kLingerSeconds) over_ = true;
  }
  return !over_;
}

}  // namespace host
