// Plays the game as a player would, frame by frame: scripted input, a bot's
// taps, the tutorial (a tap at each stop, the end button after five), the
// start area on the menu and the replay button on the score screen. The
// simulator and the desktop game's --bot/--script share it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/bot.h"
#include "host/script.h"

namespace game {
class GameController;
}

namespace host {

struct RoundSummary {
  int round = 0;
  int points = 0;
  int gems = 0;
  double seconds = 0;
  std::string end;  // missed, rolledOff or running
};

class Autoplay {
 public:
  struct Config {
    BotKind bot = BotKind::None;
    uint64_t seed = 1;
    int rounds = 1;
    double botErrorMs = kDefaultBotErrorMs;  // the random bot's
  };
  Autoplay(engine::Engine& engine, game::GameController& game, const Config& config,
           const Script* script, std::function<void(const RoundSummary&)> onRound = {});

  // Before a frame that starts at `now` (real seconds since launch): fills
  // in the frame's input. An error (a press of an unknown control) ends the
  // run with its message.
  std::optional<std::string> BeforeFrame(double now, engine::InputFrame& input);
  // After the frame, which ended at `frameEnd`.
  std::optional<std::string> AfterFrame(double frameEnd);
  // The rounds are played, their score screens seen, the script is done.
  bool finished() const { return finished_; }
  // A scripted drag holds the pointer: the frame's pointer is the script's.
  bool dragging() const { return drag_.active; }
  // Reports a round still rolling.
  void Stop();

 private:
  enum class Phase { Menu, Rolling, ScoreScreen };
  bool Press(std::string_view objectName);
  // The actions that act on the game itself rather than on a frame's input.
  std::optional<std::string> Act(const ScriptAction& action);
  bool scriptDone() const {
    return !drag_.active && (!script_ || nextAction_ >= script_->actions.size());
  }
  void Report(const char* end);

  engine::Engine& engine_;
  game::GameController& game_;
  Config config_;
  const Script* script_;
  std::function<void(const RoundSummary&)> onRound_;
  std::unique_ptr<Bot> bot_;
  bool autoStart_;
  Phase phase_ = Phase::Menu;
  double phaseSince_ = 0;
  int round_ = 0;
  int gemsAtStart_ = 0;
  size_t nextAction_ = 0;
  // Actions due before the game's first frame, which starts it: they act
  // right after that frame instead of on a game that has not started.
  std::vector<const ScriptAction*> beforeStart_;
  // A scripted drag under way: the pointer is held from `since`.
  struct Drag {
    bool active = false;
    double since = 0, rise = 0, duration = 0;
  } drag_;
  bool tutorialRound_ = false;
  int tutorialStops_ = 0;
  bool wasPaused_ = false;
  bool finished_ = false;
};

}  // namespace host
