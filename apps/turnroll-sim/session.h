// The real game, headless: the shared start-up path on the headless
// platform, with a fixed-rate clock. Tests, benchmarks and the simulator all
// drive the game through this.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"
#include "host/game_host.h"

namespace game {
class GameController;
}

namespace sim {

struct SessionConfig {
  uint64_t seed = 1;
  int fps = 60;
  int screenWidth = 1080, screenHeight = 1920;
  // Where progress lives; null: an in-memory store (the engine's own).
  engine::PreferenceStore* store = nullptr;
  // A progress folder instead (store, services' records, privacy choice).
  std::filesystem::path progressFolder;
  std::string language = "English";  // unknown: English
  engine::PlatformKind platform = engine::PlatformKind::Other;
  // Store the tutorial as done before the game starts (a returning player).
  bool tutorialDone = false;
  sdk::AdsSettings ads;
  engine::SignIn signIn = engine::SignIn::Succeeds;
  // Autoplay (see host/autoplay.h): a bot, a script, rounds and their lines.
  bool autoplay = false;
  host::BotKind bot = host::BotKind::None;
  double botErrorMs = host::kDefaultBotErrorMs;
  const host::Script* script = nullptr;
  int rounds = 1;
  std::function<void(const host::RoundSummary&)> onRound;
  // Each round's replay as it ends (host/game_host.h).
  std::function<void(const game::Replay&)> onReplay;
  // The trace from the very start (what opening the store found included);
  // SetTraceListener replaces it.
  std::function<void(std::string_view)> trace;
  // Each log line as it is logged (they are also kept in platform().log).
  std::function<void(std::string_view)> log;
};

using host::StoreValueJson;

class Session {
 public:
  explicit Session(uint64_t seed = 1, int fps = 60, int screenWidth = 1080,
                   int screenHeight = 1920);
  // An unknown language is English here; Open refuses it.
  explicit Session(const SessionConfig& config);
  // Null with the reason in `error` when the language is unknown.
  static std::unique_ptr<Session> Open(const SessionConfig& config, std::string* error);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Engine& engine() { return host_->engine(); }
  game::GameController& controller() { return host_->controller(); }
  host::GameHost& host() { return *host_; }
  backends::HeadlessPlatform& platform() { return platform_; }
  float frameSeconds() const { return frameSeconds_; }
  double now() const { return now_; }  // real seconds since launch

  // One frame of 1/fps real seconds, or of `seconds`. A script's error comes
  // back, and that frame is not run.
  std::optional<std::string> Frame(const engine::InputFrame& input = {});
  std::optional<std::string> FrameOf(float seconds, const engine::InputFrame& input = {});
  void Tap();
  // A touch-down and completed press on the touch control of the object
  // named `objectName`; false when there is none or it is untouchable now.
  bool Press(std::string_view objectName);
  // Frames without input for this many real seconds.
  void Run(double seconds);

  // Every trace line goes here; an empty listener turns tracing off.
  void SetTraceListener(std::function<void(std::string_view)> listener);

 private:
  Session(const SessionConfig& config, std::string* error);
  engine::Trace::Sink TraceSink();
  backends::HeadlessPlatform platform_;
  std::function<void(std::string_view)> listener_;  // before the host: it traces into it
  std::unique_ptr<host::GameHost> host_;
  float frameSeconds_;
  double now_ = 0;
};

}  // namespace sim
