// The one way every front end starts and runs the game. Given a platform it
// opens the progress folder, chooses the language, builds the scene and
// installs the publisher SDK's house stand-in, always in that order, and owns
// what it made in the order they must go. Each frame it merges the player's
// pointer with the bot's and the script's presses, and it reads the game's
// state for tools (which screen is up, how the last round ended).
//
//   std::string error;
//   auto host = host::GameHost::Start(platform, config, &error);
//   while (...) host->Frame(now, dt, window.input().TakeFrame());
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "game/replay/recorder.h"
#include "game/scene/game_scene.h"
#include "game/scene/watch_scene.h"
#include "host/autoplay.h"
#include "host/frame_ticks.h"
#include "host/progress_folder.h"
#include "host/replay_shelf.h"
#include "sdk/house_sdk.h"

namespace game {
class GameController;
}

namespace host {

class WatchedWorld;

struct HostConfig {
  uint64_t seed = 1;
  // Where progress lives: a folder with the store, the game services'
  // records and the privacy choice. Without one, `store` (or, when null, the
  // engine's in-memory store) and nothing on disk.
  std::filesystem::path progressFolder;
  engine::PreferenceStore* store = nullptr;
  // Called once the folder is open, before the game reads it.
  std::function<void(ProgressFolder&)> onProgressOpened;
  std::string language = "English";  // a column of assets/i18n/terms.csv
  sdk::AdsSettings ads;
  // Store the tutorial as done before the game starts (a returning player).
  bool tutorialDone = false;
  // How the game services' sign-in attempts end.
  engine::SignIn signIn = engine::SignIn::Succeeds;
  // The platform to act as instead of the device's own.
  std::optional<engine::PlatformKind> platformKind;
  engine::AudioDevice* audio = nullptr;  // null: silence
  // Who plays besides the pointer. With a bot, a script or `autoplay`,
  // autoplay follows the rounds (see autoplay.h): it starts them from the
  // menu when no script does, and reports each one.
  bool autoplay = false;
  BotKind bot = BotKind::None;
  double botErrorMs = kDefaultBotErrorMs;
  const Script* script = nullptr;  // must outlive the host
  int rounds = 1 << 30;            // for autoplay: rounds to play
  std::function<void(const RoundSummary&)> onRound;
  // Each round's replay as it ends (the tutorial's aside), after it is kept.
  std::function<void(const game::Replay&)> onReplay;
  // The trace's sink, set before anything is traced; null: no trace.
  engine::Trace::Sink trace;
};

// Which screen is up. Menu covers the time between rounds that no other
// screen has (the half second of a fall included).
enum class Screen { Menu, Tutorial, Round, ScoreScreen };
const char* ScreenName(Screen screen);  // "menu", "tutorial", "round", "score"

enum class RoundEnd { None, Missed, RolledOff };
const char* RoundEndName(RoundEnd end);  // "", "missed", "rolledOff"

class GameHost {
 public:
  // Null with the reason in `error` when the language is not one of the
  // texts'; every other fault (a folder that cannot be written, a bad store)
  // is logged and the game runs, with its progress in memory.
  static std::unique_ptr<GameHost> Start(engine::Platform& platform, const HostConfig& config,
                                         std::string* error);
  // The same start in its three steps (progress and language; the scene;
  // the SDK and autoplay), which Start runs at once; a front end may hand
  // its input back between them. Next() runs one and says whether another
  // is left, then Finish() gives the host, or null with the reason in
  // `error`.
  class Starting {
   public:
    Starting(engine::Platform& platform, HostConfig config);
    bool Next();
    std::unique_ptr<GameHost> Finish(std::string* error);

   private:
    bool StartStores();  // false when the language is not one of the texts'
    void StartScene();
    void StartServices();

    HostConfig config_;
    std::unique_ptr<GameHost> host_;
    int step_ = 0;
    std::string error_;
  };
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  engine::Engine& engine() { return *engine_; }
  game::GameController& controller() { return *controller_; }
  const game::GameController& controller() const { return *controller_; }
  ProgressFolder* progress() { return progress_.get(); }
  // The last and the best round (beside the progress, or in memory).
  ReplayShelf& replays() { return *replays_; }

  // One frame that starts at `now` (real seconds since launch) and lasts
  // `dt`, run on whole ticks of it (the rest carried to the next frame) and
  // recorded; `pointer` is what the player did. The bot's and the script's
  // presses join it as one press, released in the next frame. A script's
  // error (a press of an unknown control) comes back, the frame is not run,
  // and autoplay ends.
  std::optional<std::string> Frame(double now, float dt, const engine::InputFrame& pointer);
  // Autoplay played its rounds and the script is done.
  bool finished() const { return autoplay_ && autoplay_->finished(); }
  // The run ends: autoplay reports a round still rolling.
  void Stop();

  Screen screen() const;
  RoundEnd lastRoundEnd() const { return lastEnd_; }

  // Watching a recorded round: it plays in a world of its own, drawn in
  // place of the live one, which stands still meanwhile and is found
  // exactly as it was. Any press ends it, and is not seen by the live game.
  // False with the reason in `error` when the round cannot be shown.
  bool Watch(const game::Replay& replay, std::string* error);
  void StopWatching();
  bool watching() const { return watched_ != nullptr; }
  // The world to draw and to find objects in: the watched one while it
  // plays, else the live one.
  engine::Engine& shownEngine();
  // Once the menu is up (after the tutorial, if it is due), the next round
  // is prepared on these seeds: a watched link's track, offered to play.
  void OfferTrack(uint64_t trackSeed, uint64_t playSeed);
  // The rounds the menu and the score screen offer to watch (null: none).
  const game::Replay* keptReplay(game::WatchChoice choice) const;

 private:
  GameHost(engine::Platform& platform, const HostConfig& config);
  class KindOverride;

  std::unique_ptr<KindOverride> kindOverride_;
  std::unique_ptr<ProgressFolder> progress_;  // before the engine: it holds the store
  game::SceneAssets assets_;                  // before the engine: the pool refers to them
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<sdk::HouseSdk> sdk_;  // after the engine: it goes first
  game::GameController* controller_ = nullptr;
  std::optional<Autoplay> autoplay_;
  FrameTicks ticks_;
  game::ReplayRecorder recorder_;
  std::unique_ptr<ReplayShelf> replays_;
  std::function<void(const game::Replay&)> onReplay_;
  bool releasePending_ = false;  // a bot's or script's press to release
  bool rolling_ = false, tutorialRound_ = false;
  RoundEnd lastEnd_ = RoundEnd::None;

  std::string language_;
  std::unique_ptr<WatchedWorld> watched_;
  bool swallowRelease_ = false;  // the press that ended a watch, until it is let go
  game::WatchOffer* offer_ = nullptr;
  std::optional<std::pair<uint64_t, uint64_t>> offeredTrack_;
};

// A stored value as JSON: a number, or an array for int arrays and colours.
std::string StoreValueJson(const engine::PreferenceStore::Value& value);

}  // namespace host
