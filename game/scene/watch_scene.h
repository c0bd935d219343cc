// Watching a recorded round: the buttons that offer it on the score screen
// and the main menu, and the badge that marks the watched world. The
// buttons stand outside the screens' own arrays: they fade with a sprite of
// their screen through followers, and the WatchOffer shows each one only
// while its round is kept.
#pragma once

#include <array>
#include <functional>

#include "engine/engine.h"

namespace game {

class GameController;

// The last round played, or the best one kept.
enum class WatchChoice { Last, Best };

class WatchOffer : public engine::Component {
 public:
  // Set by the start-up path: which rounds are kept, and what a press on a
  // watch button does. Unset, the buttons never show.
  std::array<bool, 2> kept{};  // by WatchChoice
  std::function<void(WatchChoice)> onWatch;
  // Where a replay can go as a link (the web): sharing the last round.
  std::function<void()> onShare;

  // The buttons' roots, by WatchChoice.
  std::array<engine::ObjectRef, 2> scoreButtons, menuButtons;
  engine::ObjectRef shareButton;  // on the score screen
  engine::Ref<GameController> gameC;

  void Update() override;
  void WatchBtn(WatchChoice choice);
  void ShareReplayBtn();
};

// Names tools and tests find the buttons by.
inline constexpr const char* kWatchLastButton = "WatchLastButton";
inline constexpr const char* kWatchBestButton = "WatchBestButton";
inline constexpr const char* kMenuWatchLastButton = "MenuWatchLastButton";
inline constexpr const char* kMenuWatchBestButton = "MenuWatchBestButton";
inline constexpr const char* kShareReplayButton = "ShareReplayButton";
inline constexpr const char* kReplayBadge = "ReplayBadge";

// On the controller's object, once the screens are built.
WatchOffer& BuildWatchButtons(engine::Engine& engine, GameController& gc);
// The pill at the top of a watched world's screen.
void BuildReplayBadge(engine::Engine& engine);

}  // namespace game
