#include "host/replay_world.h"

#include "game/common/embedded_assets.h"
#include "game/play/game_controller.h"
#include "game/scene/ui_palette.h"
#include "game/services/game_services.h"
#include "host/quote.h"

namespace host {

namespace {

// Frames of no time that wake the fresh world (its Start, the shop's
// warm-up) before the round is prepared as it was.
constexpr int kWakeFrames = 3;

// Presses go where no control is: during a round the game reads them as
// hops; on the menu the recorded start stands for the press on its area.
engine::InputFrame Pointer(std::uint8_t input) {
  engine::InputFrame frame;
  frame.pointerDown = input & game::kReplayPress;
  frame.pointerUp = input & game::kReplayRelease;
  frame.pointerHeld = frame.pointerDown;
  frame.pointerPosition = {-1e6f, -1e6f, 0};
  return frame;
}

// Does at the start of the next step what a press did during the live
// frame: prepares the round, or starts it. Nothing runs between the two.
class AtNextStep final : public engine::Component {
 public:
  game::GameController* game = nullptr;
  bool prepare = false, start = false;
  std::uint64_t trackSeed = 0, playSeed = 0;
  void Start() override {
    if (prepare) game->PrepareRound(trackSeed, playSeed);
    if (start) game->StartRolling();
    engine().scene().Destroy(gameObject());
  }
};

// The device as a playback sees it: its screen and its log, and nothing a
// playback could do to the player (a toast, quitting, an address, a share).
class QuietDevice final : public engine::Platform {
 public:
  explicit QuietDevice(engine::Platform& device) : device_(device) {}
  int screenWidth() const override { return device_.screenWidth(); }
  int screenHeight() const override { return device_.screenHeight(); }
  void ShowToast(std::string_view) override {}
  void Quit() override {}
  void Log(std::string_view line) override { device_.Log(line); }
  engine::PlatformKind kind() const override { return device_.kind(); }

 private:
  engine::Platform& device_;
};

// A device that is not there: the headless playback's.
class NoDevice final : public engine::Platform {
 public:
  int screenWidth() const override { return 1080; }
  int screenHeight() const override { return 1920; }
  void ShowToast(std::string_view) override {}
  void Quit() override {}
  void Log(std::string_view) override {}
};

}  // namespace

ReplayWorld::ReplayWorld(const game::Replay& replay, engine::Platform& platform)
    : replay_(replay), device_(std::make_unique<QuietDevice>(platform)) {
  engine_ = std::make_unique<engine::Engine>(*device_, replay.trackSeed ^ replay.playSeed);
  // The recorded start, and nothing else the round could read.
  const game::ReplayStart& s = replay.start;
  store_.SetInt("ShowTutorial", s.tutorialDone ? 0 : 1);
  store_.SetInt("ActiveBall", s.activeBall);
  store_.SetInt("ActiveFloor", s.activeFloor);
  store_.SetInt("GemCount", s.gemCount);
  store_.SetInt("BestScore", s.bestScore);
  store_.SetInt("RoundsPlayed", s.roundsPlayed);
  store_.SetInt("UnlockedItems", s.unlockedItems);
  engine_->SetPreferences(&store_);
}

ReplayWorld::~ReplayWorld() {
  engine_->preferences().SetObserver(nullptr);
  engine_.reset();
}

std::unique_ptr<ReplayWorld> ReplayWorld::Create(const game::Replay& replay,
                                                 engine::Platform& platform,
                                                 const std::string& language, std::string* error) {
  std::unique_ptr<ReplayWorld> world(new ReplayWorld(replay, platform));
  engine::Engine& engine = *world->engine_;
  engine::Localization& words = engine.localization();
  std::string problem;
  if (!words.Load(game::assets::kTermsCsv, &problem, nullptr)) {
    engine.Log("localization: " + problem);
  } else if (!words.SetLanguage(language)) {
    if (error) *error = "unknown language " + Quote(language);
    return nullptr;
  }
  // No allowed addresses: nothing opens from a playback.
  world->controller_ = &game::BuildGameScene(engine, world->assets_);
  engine.servicesScreens().SetLook(game::UiStyle(), game::ServicesScreenTexts(words));
  for (int i = 0; i < kWakeFrames; ++i) engine.Frame(0, {});
  world->controller_->activeFloorColor = replay.start.theme;
  if (!replay.start.preparedDuring) world->Prepare();
  return world;
}

void ReplayWorld::Prepare() { controller_->PrepareRound(replay_.trackSeed, replay_.playSeed); }

float ReplayWorld::nextFrameSeconds() const {
  return finished() ? 0.0f : game::TickSeconds(replay_.frameTicks[next_]);
}

bool ReplayWorld::Step() {
  if (finished()) return false;
  std::uint8_t input = 0;
  if (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame == next_) {
    input = replay_.events[nextEvent_++].input;
  }
  game::GameController& game = *controller_;
  const bool prepare = next_ == 0 && replay_.start.preparedDuring;
  if (prepare || (input & game::kReplayStartDuring)) {
    auto& helper = engine_->scene().CreateObject("ReplayStep").AddComponent<AtNextStep>();
    helper.game = &game;
    helper.prepare = prepare;
    helper.start = input & game::kReplayStartDuring;
    helper.trackSeed = replay_.trackSeed;
    helper.playSeed = replay_.playSeed;
  }
  if (input & game::kReplayStartBefore) game.StartRolling();
  engine_->Frame(game::TickSeconds(replay_.frameTicks[next_]), Pointer(input));
  ++next_;

  if (!rolling_ && !game.gameOver) {
    rolling_ = true;
    gemsAtStart_ = game.gemCount;
  } else if (rolling_ && game.gameOver && !result_) {
    rolling_ = false;
    game::ReplayResult r;
    r.points = game.shownPoints();
    r.gems = game.gemCount - gemsAtStart_;
    r.end = game.lastFallWithAnim() ? game::ReplayEnd::RolledOff : game::ReplayEnd::Missed;
    r.frames = static_cast<std::uint32_t>(next_);
    r.seconds = game.timeCounter;
    result_ = r;
  }
  return !finished();
}

std::optional<game::ReplayResult> PlayReplay(const game::Replay& replay) {
  NoDevice device;
  auto world = ReplayWorld::Create(replay, device, "English", nullptr);
  if (!world) return std::nullopt;
  while (!world->result() && world->Step()) {
  }
  return world->result();
}

}  // namespace host
