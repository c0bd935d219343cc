#include "apps/turnroll-sim/session.h"

#include "game/play/game_controller.h"

namespace sim {

Session::Session(uint64_t seed, int fps, int screenWidth, int screenHeight)
    : platform_(screenWidth, screenHeight),
      engine_(std::make_unique<engine::Engine>(platform_, seed)),
      frameSeconds_(1.0f / static_cast<float>(fps > 0 ? fps : 60)) {
  engine_->trace().SetSink([this](std::string_view line) {
    if (line.find("\"ev\":\"gameOver\"") != std::string_view::npos) {
      lastFallWithAnim_ = line.find("\"withFallAnim\":true") != std::string_view::npos;
    }
    if (listener_) listener_(line);
  });
  controller_ = &game::BuildGameScene(*engine_, assets_);
}

Session::~Session() = default;

void Session::SetTraceListener(std::function<void(std::string_view)> listener) {
  listener_ = std::move(listener);
}

void Session::Frame(const engine::InputFrame& input) { FrameOf(frameSeconds_, input); }

void Session::FrameOf(float seconds, const engine::InputFrame& input) {
  engine_->Frame(seconds, input);
}

void Session::Tap() {
  engine::InputFrame input;
  input.pointerDown = true;
  input.pointerHeld = true;
  Frame(input);
}

void Session::Run(double seconds) {
  const int frames = static_cast<int>(seconds / frameSeconds_ + 0.5);
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) Frame();
}

}  // namespace sim
