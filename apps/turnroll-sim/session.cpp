/*
 * Starts the game host on a headless platform and steps it with a clock that moves only when a
 * frame is run. The public constructors and Open all lead to one private constructor, which
 * differs only in how it treats a failed start. Frame, Tap and Run all end in FrameOf, the one
 * place where time advances.
 */
#include "apps/turnroll-sim/session.h"

#include "game/play/game_controller.h"

namespace sim {

namespace {
SessionConfig Sized(uint64_t seed, int fps, int screenWidth, int screenHeight) {
  SessionConfig config;
  config.seed = seed;
  config.fps = fps;
  config.screenWidth = screenWidth;
  config.screenHeight = screenHeight;
  return config;
}
}  // namespace

Session::Session(uint64_t seed, int fps, int screenWidth, int screenHeight)
    : Session(Sized(seed, fps, screenWidth, screenHeight)) {}

// The null error pointer asks the private constructor to retry in English.
Session::Session(const SessionConfig& config) : Session(config, nullptr) {}

// A non-null error is what makes a failed start final; with null, the constructor would retry in
// English here too.
std::unique_ptr<Session> Session::Open(const SessionConfig& config, std::string* error) {
  std::unique_ptr<Session> session(new Session(config, error));
  if (!session->host_) return nullptr;
  return session;
}

// An fps of 0 or less counts as 60, which avoids a division by zero.
Session::Session(const SessionConfig& config, std::string* error)
    : platform_(config.screenWidth, config.screenHeight),
      listener_(config.trace),
      frameSeconds_(1.0f / static_cast<float>(config.fps > 0 ? config.fps : 60)) {
  platform_.SetKind(config.platform);
  platform_.onLog = config.log;
  host::HostConfig start;
  start.seed = config.seed;
  start.store = config.store;
  start.progressFolder = config.progressFolder;
  start.language = config.language;
  start.ads = config.ads;
  start.signIn = config.signIn;
  start.tutorialDone = config.tutorialDone;
  start.autoplay = config.autoplay;
  start.bot = config.bot;
  start.botErrorMs = config.botErrorMs;
  start.script = config.script;
  start.rounds = config.rounds;
  start.onRound = config.onRound;
  start.onReplay = config.onReplay;
  start.trace = TraceSink();
  std::string problem;
  host_ = host::GameHost::Start(platform_, start, &problem);
  if (host_) return;
  if (error) {
    *error = problem;
    return;
  }
  // Tests ask for languages the texts lack; the game then speaks English.
  start.language = "English";
  host_ = host::GameHost::Start(platform_, start, &problem);
}

void Session::SetTraceListener(std::function<void(std::string_view)> listener) {
  // The listener is stored first because TraceSink looks at it to decide whether there is a sink
  // at all.
  listener_ = std::move(listener);
  engine().trace().SetSink(TraceSink());
}

engine::Trace::Sink Session::TraceSink() {
  // No listener, no sink: the engine then formats no event at all.
  if (!listener_) return {};
  return [this](std::string_view line) { listener_(line); };
}

std::optional<std::string> Session::Frame(const engine::InputFrame& input) {
  return FrameOf(frameSeconds_, input);
}

std::optional<std::string> Session::FrameOf(float seconds, const engine::InputFrame& input) {
  // The host gets the time at which the frame starts, so the first frame runs at 0. The clock
  // moves on even when a problem comes back.
  auto problem = host_->Frame(now_, seconds, input);
  // The engine counts a broken frame time as none, and so does this clock.
  now_ += engine::SoundSeconds(seconds);
  return problem;
}

void Session::Tap() {
  engine::InputFrame input;
  input.pointerDown = true;
  input.pointerHeld = true;
  Frame(input);
}

bool Session::Press(std::string_view objectName) {
  engine::TouchControl* control = engine().touchControls().Find(objectName);
  return control && control->Tap();
}

void Session::Run(double seconds) {
  // Rounds to the nearest frame. At 60 fps the float frame time is slightly above 1/60, so 1.5
  // seconds gives about 89.999995; plain truncation would run 89 frames, and the added 0.5 makes
  // it 90.
  const int frames = static_cast<int>(seconds / frameSeconds_ + 0.5);
  for (int i = 0; i < frames && !engine().quitRequested(); ++i) Frame();
}

}  // namespace sim
