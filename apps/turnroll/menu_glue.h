// TEMPORARY, until the touch controls and menus exist: the whole screen is
// the start button and the score screen's replay button. A tap (its release)
// on the menu starts the round; a tap at least a second after a game over
// goes back to the menu.
#pragma once

#include "engine/input/input.h"

namespace game {
class GameController;
}

namespace turnroll {

class MenuGlue {
 public:
  static constexpr double kReplayDelaySeconds = 1.0;
  // Call before the frame that gets `input`; `now` is real seconds.
  void BeforeFrame(game::GameController& game, const engine::InputFrame& input, double now);
  // Call after the frame, to notice a game over.
  void AfterFrame(const game::GameController& game, double now);
  static bool CanStart(const game::GameController& game);

 private:
  bool wasOver_ = true;
  double overSince_ = -1;  // -1: not after a round
  bool swallowUp_ = false;
};

}  // namespace turnroll
