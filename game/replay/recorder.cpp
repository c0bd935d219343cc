#include "game/replay/recorder.h"

#include "game/play/game_controller.h"

namespace game {

ReplayRecorder::ReplayRecorder() {
  replay_.frameTicks.reserve(kMaxFrames);
  replay_.events.reserve(kMaxEvents);
}

void ReplayRecorder::Begin(const GameController& game, bool during) {
  recording_ = true;
  rolling_ = false;
  replay_.version = kGameVersion;  // fits the small-string buffer: no allocation
  replay_.platform = ThisReplayPlatform();
  replay_.trackSeed = game.trackSeed;
  replay_.playSeed = game.playSeed;
  replay_.frameTicks.clear();
  replay_.events.clear();
  replay_.result = {};
  replay_.start = {};
  replay_.start.preparedDuring = during;
}

void ReplayRecorder::TakeStart(const GameController& game) {
  // As the round starts: the shop may have changed the ball or the purse on
  // the menu since the round was prepared.
  ReplayStart& s = replay_.start;
  const engine::PreferenceStore& store = game.engine().preferences();
  s.activeBall = store.GetInt("ActiveBall", 0);
  s.activeFloor = store.GetInt("ActiveFloor", 0);
  s.theme = game.activeFloorColor;
  s.tutorialDone = game.showTutorial != 1;
  s.gemCount = game.gemCount;
  s.bestScore = game.bestScore;
  // Counted in when the round started; the world counts it again.
  s.roundsPlayed = game.roundsPlayed > 0 ? game.roundsPlayed - 1 : 0;
  s.unlockedItems = game.unlockedItems;
}

void ReplayRecorder::BeforeFrame(const GameController& game, int ticks,
                                 const engine::InputFrame& input) {
  // A round prepared between frames (a tool's tap on a button) is played
  // from this frame on.
  if (game.roundsPrepared != lastPrepared_) {
    lastPrepared_ = game.roundsPrepared;
    Begin(game, false);
  }
  pendingStartBefore_ = recording_ && lastGameOver_ && !game.gameOver;
  if (pendingStartBefore_) lastGameOver_ = false;
  pendingTicks_ = ticks;
  pendingInput_ = static_cast<std::uint8_t>((input.pointerDown ? kReplayPress : 0) |
                                            (input.pointerUp ? kReplayRelease : 0));
}

bool ReplayRecorder::AfterFrame(const GameController& game) {
  std::uint8_t input = pendingInput_;
  if (game.roundsPrepared != lastPrepared_) {
    // Prepared during this frame: the press that did it belongs to the
    // world before the round.
    lastPrepared_ = game.roundsPrepared;
    Begin(game, true);
    input = 0;
  }
  const bool startedBefore = pendingStartBefore_;
  pendingStartBefore_ = false;
  const bool startedDuring = lastGameOver_ && !game.gameOver;
  const bool ended = !lastGameOver_ && game.gameOver;
  lastGameOver_ = game.gameOver;
  if (!recording_) return false;

  if (replay_.frameTicks.size() >= kMaxFrames) {
    Abandon();
    return false;
  }
  replay_.frameTicks.push_back(static_cast<std::uint8_t>(pendingTicks_));
  if (startedBefore) input |= kReplayStartBefore;
  if (startedDuring) input |= kReplayStartDuring;
  if (input) {
    if (replay_.events.size() >= kMaxEvents) {
      Abandon();
      return false;
    }
    replay_.events.push_back({static_cast<std::uint32_t>(replay_.frameTicks.size() - 1), input});
  }
  if (startedBefore || startedDuring) {
    // The tutorial's round ends with its button, not with a fall.
    if (game.showTutorial == 1) {
      Abandon();
      return false;
    }
    rolling_ = true;
    gemsAtStart_ = game.gemCount;
    TakeStart(game);
  }
  if (ended && rolling_) {
    recording_ = false;
    rolling_ = false;
    ReplayResult& r = replay_.result;
    r.points = game.shownPoints();
    r.gems = game.gemCount - gemsAtStart_;
    r.end = game.lastFallWithAnim() ? ReplayEnd::RolledOff : ReplayEnd::Missed;
    r.frames = static_cast<std::uint32_t>(replay_.frameTicks.size());
    r.seconds = game.timeCounter;
    return true;
  }
  return false;
}

}  // namespace game
