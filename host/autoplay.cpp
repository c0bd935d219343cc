/*
 * Drives the game through its rounds by filling in each frame's input from a script, a bot or
 * both. BeforeFrame takes the script actions that are due, moves a running drag, presses the menu
 * and replay controls and asks the bot for a tap. Once the game has run the frame, AfterFrame
 * compares its state with phase_ to notice a round starting or ending. The two must alternate,
 * since the presses depend on the phase that AfterFrame set. Stop reports a round cut off midway.
 */
#include "host/autoplay.h"

#include <algorithm>

#include "game/play/game_controller.h"

namespace host {

namespace {
// How a player paces the screens between rounds, in real seconds.
constexpr double kMenuPause = 1.5;         // on the menu before starting
constexpr double kScoreScreenPause = 1.5;  // from the fall to the replay button
constexpr const char* kStartArea = "StartGameCollider";
constexpr const char* kReplayButton = "ReplayButton";
constexpr const char* kTutorialEndButton = "TutorialEndButton";
constexpr int kTutorialStops = 5;

std::unique_ptr<Bot> MakeBot(const Autoplay::Config& config) {
  switch (config.bot) {
    case BotKind::Perfect:
      return std::make_unique<PerfectBot>();
    case BotKind::Random:
      return std::make_unique<RandomBot>(config.seed, config.botErrorMs);
    case BotKind::None:
      return nullptr;
  }
  return nullptr;
}
}  // namespace

// With a script and no bot, autoStart_ is false and the script has to press the start and replay
// controls itself. The script is kept by pointer, so it must outlive this object.
Autoplay::Autoplay(engine::Engine& engine, game::GameController& game, const Config& config,
                   const Script* script, std::function<void(const RoundSummary&)> onRound)
    : engine_(engine),
      game_(game),
      config_(config),
      script_(script),
      onRound_(std::move(onRound)),
      bot_(MakeBot(config)),
      autoStart_(script == nullptr || config.bot != BotKind::None) {}

bool Autoplay::Press(std::string_view objectName) {
  engine::TouchControl* control = engine_.touchControls().Find(objectName);
  return control && control->Tap();
}

// Only Press with an unknown name is an error. A control that exists but does not take the tap is
// passed over silently, as is a Start without its start area.
std::optional<std::string> Autoplay::Act(const ScriptAction& action) {
  switch (action.kind) {
    case ActionKind::Start:
      Press(kStartArea);
      break;
    case ActionKind::Pause:
      engine_.Pause(true);
      break;
    case ActionKind::Resume:
      engine_.Pause(false);
      break;
    case ActionKind::FocusLost:
      engine_.Focus(false);
      break;
    case ActionKind::FocusGained:
      engine_.Focus(true);
      break;
    case ActionKind::Press:
      if (!engine_.touchControls().Find(action.argument)) {
        return "line " + std::to_string(action.line) + ": no touch control named \"" +
               action.argument + "\"";
      }
      Press(action.argument);
      break;
    case ActionKind::Tap:
    case ActionKind::Back:
    case ActionKind::Drag:
      break;  // the frame's input
  }
  return std::nullopt;
}

std::optional<std::string> Autoplay::BeforeFrame(double now, engine::InputFrame& input) {
  const bool started = engine_.time().frameCount > 0;
  // An action belongs to the first frame that starts at or after its time.
  while (script_ && nextAction_ < script_->actions.size() &&
         script_->actions[nextAction_].seconds <= now + 1e-9) {
    // Each action is taken once, in list order, and the loop stops at the first one not yet due,
    // so the list must be sorted by time. The 1e-9 absorbs rounding: ten steps of 0.1 add up to
    // 0.9999999999999999, yet an action at 1 still runs.
    const ScriptAction& action = script_->actions[nextAction_++];
    if (action.kind == ActionKind::Tap) {
      input.pointerDown = true;
      input.pointerHeld = true;
    } else if (action.kind == ActionKind::Back) {
      input.backDown = true;
    } else if (action.kind == ActionKind::Drag) {
      drag_ = {true, now, action.rise, action.duration};
      input.pointerDown = true;
    } else if (!started) {
      beforeStart_.push_back(&action);
    } else if (auto error = Act(action)) {
      return error;
    }
  }
  if (drag_.active) {
    // The pointer starts at mid-height and travels rise times the screen height: with a height of
    // 800 and a rise of 0.25 it goes from 400 to 600, and is at 500 halfway through.
    const double progress = std::min(1.0, (now - drag_.since) / drag_.duration);
    const float width = static_cast<float>(engine_.platform().screenWidth());
    const float height = static_cast<float>(engine_.platform().screenHeight());
    input.pointerPosition = {width / 2, height * static_cast<float>(0.5 + drag_.rise * progress),
                             0};
    input.pointerHeld = true;
    // A frame that presses the pointer does not also release it; if a tap falls on the drag's last
    // frame, the release waits for the next one.
    if (progress >= 1 && !input.pointerDown) {
      input.pointerUp = true;
      input.pointerHeld = false;
      drag_.active = false;
    }
  }

  if (phase_ == Phase::Menu && autoStart_ && round_ < config_.rounds && game_.gameOver &&
      now - phaseSince_ >= kMenuPause) {
    // Repeated every frame until the round starts, because phase_ leaves Menu only when AfterFrame
    // sees gameOver turn false.
    Press(kStartArea);
  }
  // The last score screen is left alone: AfterFrame ends the run there.
  const bool lastRound = round_ >= config_.rounds && scriptDone();
  if (phase_ == Phase::ScoreScreen && !lastRound && now - phaseSince_ >= kScoreScreenPause) {
    // The replay button answers one frame after the screen shows; a script
    // without a bot presses it itself.
    if (!autoStart_ || Press(kReplayButton)) {
      // Reached only when the replay press was taken or is the script's business; a refused press
      // leaves the phase alone and is tried again next frame.
      phase_ = Phase::Menu;
      phaseSince_ = now;
    }
  }
  if (bot_ && !game_.gameOver) {
    if (tutorialRound_) {
      if (game_.paused) {
        input.pointerDown = true;
      } else if (tutorialStops_ >= kTutorialStops && game_.canJump) {
        Press(kTutorialEndButton);
      }
    } else if (bot_->WantsTap(engine_, game_)) {
      input.pointerDown = true;
    }
    // Combined with the old value, so a hold set by the script or a drag survives a frame without
    // a tap.
    input.pointerHeld = input.pointerHeld || input.pointerDown;
  }
  return std::nullopt;
}

std::optional<std::string> Autoplay::AfterFrame(double frameEnd) {
  for (const ScriptAction* action : beforeStart_) {
    if (auto error = Act(*action)) return error;
  }
  beforeStart_.clear();
  // Counts the change into pause, not the paused frames: a stop lasting 30 frames adds one.
  if (game_.paused && !wasPaused_) ++tutorialStops_;
  wasPaused_ = game_.paused;
  if (phase_ != Phase::Rolling && !game_.gameOver) {
    phase_ = Phase::Rolling;
    tutorialRound_ = game_.showTutorial == 1;
    tutorialStops_ = 0;
    // The tutorial is not counted, so it uses up none of config_.rounds.
    if (!tutorialRound_) ++round_;
    // Report subtracts this from the final count: 40 at the start and 43 at the end give 3 gems
    // for the round.
    gemsAtStart_ = game_.gemCount;
  } else if (phase_ == Phase::Rolling && game_.gameOver) {
    if (tutorialRound_) {
      phase_ = Phase::Menu;  // the tutorial's end prepared the next round
      tutorialRound_ = false;
    } else {
      Report(game_.lastFallWithAnim() ? "rolledOff" : "missed");
      phase_ = Phase::ScoreScreen;
    }
    // Both pauses, on the menu and on the score screen, are measured from the end of the frame in
    // which the round ended.
    phaseSince_ = frameEnd;
  }
  // Every round played, its score screen seen and every script line given
  // to the game, this one's included.
  if (phase_ == Phase::ScoreScreen && round_ >= config_.rounds && scriptDone() &&
      frameEnd - phaseSince_ >= kScoreScreenPause) {
    // With one round that ends at 20.0 s and no script left to play, this is set by the first
    // frame ending at 21.5 s or later.
    finished_ = true;
  }
  return std::nullopt;
}

void Autoplay::Stop() {
  if (phase_ == Phase::Rolling && !tutorialRound_) Report("running");
  // Leaving Rolling keeps a second Stop from reporting the same round again.
  phase_ = Phase::Menu;
}

void Autoplay::Report(const char* end) {
  if (!onRound_) return;
  RoundSummary summary;
  summary.round = round_;
  summary.points = game_.shownPoints();
  summary.gems = game_.gemCount - gemsAtStart_;
  summary.seconds = game_.timeCounter;
  summary.end = end;
  onRound_(summary);
}

}  // namespace host
