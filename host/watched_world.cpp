#include "host/watched_world.h"

#include "engine/storage/durable_file.h"
#include "engine/ui/kit.h"
#include "game/common/embedded_assets.h"
#include "game/play/game_controller.h"
#include "game/scene/watch_scene.h"
#include "host/quote.h"

namespace host {

namespace {
// After its last recorded frame the round is shown a little longer, so its
// fall is seen to the end.
constexpr double kLingerSeconds = 1.2;
}  // namespace

std::optional<game::replay::Replay> LoadReplayFile(const std::filesystem::path& file,
                                                   std::string* error) {
  std::vector<uint8_t> bytes;
  std::string problem;
  switch (engine::durable::ReadFile(file, kMaxReplayBytes, bytes, problem)) {
    case engine::durable::ReadStatus::kRead:
      break;
    case engine::durable::ReadStatus::kMissing:
      if (error) *error = "no replay file " + Quote(file.string());
      return std::nullopt;
    case engine::durable::ReadStatus::kTooLarge:
      if (error) *error = Quote(file.string()) + " is too large for a replay";
      return std::nullopt;
    case engine::durable::ReadStatus::kUnreadable:
      if (error) *error = "cannot read " + Quote(file.string()) + ": " + problem;
      return std::nullopt;
  }
  game::replay::Replay replay;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!game::replay::Decode(text, replay, problem)) {
    if (error) *error = Quote(file.string()) + " is not a replay: " + problem;
    return std::nullopt;
  }
  return replay;
}

// The device's screen and log, and nothing else of it.
class WatchedWorld::QuietPlatform final : public engine::Platform {
 public:
  explicit QuietPlatform(engine::Platform& device) : device_(device) {}
  int screenWidth() const override { return device_.screenWidth(); }
  int screenHeight() const override { return device_.screenHeight(); }
  void ShowToast(std::string_view) override {}
  void Quit() override {}
  void Log(std::string_view line) override { device_.Log(line); }
  engine::PlatformKind kind() const override { return device_.kind(); }

 private:
  engine::Platform& device_;
};

WatchedWorld::WatchedWorld(engine::Platform& device, game::replay::Replay replay)
    : platform_(std::make_unique<QuietPlatform>(device)),
      replay_(std::move(replay)),
      clock_(replay_.frameSeconds) {
  // Its own seed: whatever the world draws outside the replay's two streams
  // must not depend on the live game.
  engine_ = std::make_unique<engine::Engine>(*platform_, replay_.trackSeed | 1);
}

WatchedWorld::~WatchedWorld() { engine_.reset(); }

std::unique_ptr<WatchedWorld> WatchedWorld::Start(engine::Platform& device,
                                                  const std::string& language,
                                                  game::replay::Replay replay, std::string* error) {
  std::unique_ptr<WatchedWorld> world(new WatchedWorld(device, std::move(replay)));
  engine::Engine& engine = *world->engine_;
  // The engine's own store, in memory, with the round's start.
  game::replay::SeedStore(world->replay_, engine.preferences());

  engine::Localization& words = engine.localization();
  std::string problem;
  if (!words.Load(game::assets::kTermsCsv, &problem) || !words.SetLanguage(language)) {
    if (error) *error = problem.empty() ? "unknown language " + language : problem;
    return nullptr;
  }
  world->controller_ = &game::BuildGameScene(engine, world->assets_);
  game::BuildReplayBadge(engine);
  engine.Frame(0, {});  // the scene's first frame: its Start
  game::replay::BeginRound(world->replay_, *world->controller_);
  return world;
}

void WatchedWorld::StepRecorded(size_t frame) {
  engine::InputFrame input;
  // A recorded tap is a press and its release in the next frame, at the
  // middle of the screen (the start area, or anywhere during the round).
  const bool tap = nextTap_ < replay_.tapFrames.size() && replay_.tapFrames[nextTap_] == frame;
  if (tap) {
    while (nextTap_ < replay_.tapFrames.size() && replay_.tapFrames[nextTap_] == frame) ++nextTap_;
    input.pointerDown = input.pointerHeld = true;
  }
  if (releasePending_ && !tap) input.pointerUp = true;
  releasePending_ = tap;
  input.pointerPosition = {platform_->screenWidth() / 2.0f, platform_->screenHeight() / 2.0f, 0};
  engine_->Frame(replay_.frameSeconds[frame], input);
}

bool WatchedWorld::Advance(double realSeconds) {
  if (over_) return false;
  const size_t first = clock_.stepped();
  const size_t due = clock_.Advance(realSeconds);
  for (size_t i = 0; i < due; ++i) StepRecorded(first + i);
  if (clock_.done()) {
    if (due == 0) {
      // The fall plays on in the display's time.
      const double dt = std::min(realSeconds, game::replay::WatchClock::kLongestFrameSeconds);
      engine::InputFrame input;
      input.pointerUp = releasePending_;
      releasePending_ = false;
      engine_->Frame(static_cast<float>(dt), input);
      afterLast_ += dt;
    }
    if (afterLast_ >= kLingerSeconds) over_ = true;
  }
  return !over_;
}

}  // namespace host
