// A second world that plays a replay: its own engine on the given platform
// (its screen and log; no toast, quit, address or share gets through), the
// game's scene, an in-memory store holding the recorded start, no publisher
// SDK and no game services file, so nothing of a playback is saved, reported
// or paid. It is fed the recorded frame times and presses,
// one recorded frame per Step.
//
//   auto world = host::ReplayWorld::Create(replay, platform, "English", &error);
//   while (world->Step()) draw(world->engine());
//   world->result();
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "game/replay/replay.h"
#include "game/scene/game_scene.h"

namespace game {
class GameController;
}

namespace host {

class ReplayWorld {
 public:
  // Null with the reason in `error` when the language is not one of the
  // texts'.
  static std::unique_ptr<ReplayWorld> Create(const game::Replay& replay, engine::Platform& platform,
                                             const std::string& language, std::string* error);
  ~ReplayWorld();
  ReplayWorld(const ReplayWorld&) = delete;
  ReplayWorld& operator=(const ReplayWorld&) = delete;

  engine::Engine& engine() { return *engine_; }
  game::GameController& controller() { return *controller_; }
  const game::Replay& replay() const { return replay_; }

  // Plays the next recorded frame; false when none is left.
  bool Step();
  bool finished() const { return next_ >= replay_.frameTicks.size(); }
  std::size_t frame() const { return next_; }
  // Real seconds of the next recorded frame (0 when finished), for playing
  // against the clock.
  float nextFrameSeconds() const;
  // The round as this world played it, once it has ended (frames counted so
  // far and no end otherwise).
  std::optional<game::ReplayResult> result() const { return result_; }

 private:
  ReplayWorld(const game::Replay& replay, engine::Platform& platform);
  void Prepare();

  game::Replay replay_;
  std::unique_ptr<engine::Platform> device_;  // the given one, quietened
  engine::PreferenceStore store_;
  game::SceneAssets assets_;  // before the engine: the pool refers to them
  std::unique_ptr<engine::Engine> engine_;
  game::GameController* controller_ = nullptr;
  std::size_t next_ = 0, nextEvent_ = 0;
  bool rolling_ = false;
  int gemsAtStart_ = 0;
  std::optional<game::ReplayResult> result_;
};

// Plays `replay` headless from start to end and returns the round it gave;
// nothing when it never ended. An unknown language cannot happen here: the
// texts' English is used.
std::optional<game::ReplayResult> PlayReplay(const game::Replay& replay);

}  // namespace host
