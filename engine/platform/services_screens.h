// The game services' own screens, drawn over the game as a phone's platform
// draws its leaderboard and achievements: this device's best scores with
// their dates, the newest report marked with its rank; and every achievement
// with its name and description, locked or unlocked and when.
//
// Like a platform's screen, one that is up takes every tap (a shade covers
// the whole view) and the back key (the engine hands it here first, and it
// closes the screen); the game underneath sees neither. It is not a loss of
// focus. Its look is the game's Style and its texts are handed in, so the
// engine knows nothing of the game's words or achievements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/game_services.h"
#include "engine/scene/game_object.h"
#include "engine/ui/kit.h"
#include "engine/ui/overlay.h"
#include "engine/ui/style.h"

namespace engine {

class Engine;

// Every text the screens show, in the player's language.
struct ServicesTexts {
  struct Achievement {
    std::string id;  // as unlocked through the services
    std::string name, description;
  };
  std::string leaderboard = "LEADERBOARD";    // the leaderboard's title
  std::string achievements = "ACHIEVEMENTS";  // the achievements' title
  std::string latest = "LATEST";              // marks the newest report's row
  std::string latestRound = "LATEST ROUND";   // before the newest report's points
  std::string rank = "RANK";                  // before its place
  std::string noScores = "NO SCORES YET";
  std::string locked = "LOCKED";
  std::string unlocked = "UNLOCKED";  // after "3/10"
  std::vector<Achievement> list;      // in the order shown
};

class ServicesScreens {
 public:
  // Names of the close buttons' objects, for tools and scripts.
  static constexpr const char* kLeaderboardClose = "LeaderboardCloseButton";
  static constexpr const char* kAchievementsClose = "AchievementsCloseButton";

  explicit ServicesScreens(Engine& engine);
  ~ServicesScreens();
  ServicesScreens(const ServicesScreens&) = delete;
  ServicesScreens& operator=(const ServicesScreens&) = delete;

  void SetLook(const ui::Style& style, ServicesTexts texts);
  // Shows one screen, replacing any that is up.
  void Show(GameServices::Screen screen, std::string_view leaderboard);
  void Close();
  bool shown() const { return up_; }
  // "leaderboard" or "achievements" while one is up, else "".
  const char* shownName() const;
  // The back key, while a screen is up: it closes the screen. False when
  // none is up and the key is the game's.
  bool TakeBack();

  // A date as the screens show it, from seconds since 1970 (local time).
  static std::string DateText(long long when);

 private:
  class Holder;
  friend class Holder;
  void Build();
  void BuildLeaderboard(GameObject& root, float aspect);
  void BuildAchievements(GameObject& root, float aspect);
  void DestroyRoot();
  void Closed();  // its objects are gone or going

  Engine& engine_;
  ui::Style style_;
  ui::Kit kit_;
  ServicesTexts texts_;
  GameServices::Screen screen_ = GameServices::Screen::Leaderboard;
  std::string board_;
  ObjectRef root_;
  bool up_ = false;
  ui::UiInputHold uiInput_;
};

}  // namespace engine
