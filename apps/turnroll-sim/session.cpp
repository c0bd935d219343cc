#include "apps/turnroll-sim/session.h"

#include "game/play/game_controller.h"

namespace sim {

std::string StoreValueJson(const engine::PreferenceStore::Value& value) {
  std::string out;
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const auto* array = std::get_if<std::vector<int>>(&value)) {
    out += '[';
    for (size_t k = 0; k < array->size(); ++k) {
      if (k) out += ',';
      out += std::to_string((*array)[k]);
    }
    return out + ']';
  }
  const auto& c = std::get<engine::Color>(value);
  out += '[';
  const float parts[] = {c.r, c.g, c.b, c.a};
  for (int k = 0; k < 4; ++k) {
    if (k) out += ',';
    engine::Trace::AppendJsonNumber(out, parts[k]);
  }
  return out + ']';
}

Session::Session(uint64_t seed, int fps, int screenWidth, int screenHeight)
    : Session(SessionConfig{seed, fps, screenWidth, screenHeight}) {}

Session::Session(const SessionConfig& config)
    : platform_(config.screenWidth, config.screenHeight),
      engine_(std::make_unique<engine::Engine>(platform_, config.seed)),
      frameSeconds_(1.0f / static_cast<float>(config.fps > 0 ? config.fps : 60)) {
  engine_->trace().SetSink([this](std::string_view line) {
    if (line.find("\"ev\":\"gameOver\"") != std::string_view::npos) {
      lastFallWithAnim_ = line.find("\"withFallAnim\":true") != std::string_view::npos;
    }
    if (listener_) listener_(line);
  });
  platform_.SetKind(config.platform);
  engine_->SetPreferences(config.store);
  engine::Trace& trace = engine_->trace();
  engine_->preferences().SetObserver(
      [&trace](const std::string& key, const engine::PreferenceStore::Value& value) {
        if (auto e = trace.Event("store")) e.Str("key", key).Raw("value", StoreValueJson(value));
      });
  if (!config.servicesFile.empty()) engine_->services().UseFile(config.servicesFile);
  if (config.tutorialDone) engine_->preferences().SetInt("ShowTutorial", 0);
  sdk_ = std::make_unique<sdk::HouseSdk>(*engine_, config.ads, config.privacyFile);
  // Before the scene: its texts are looked up as it is built.
  engine_->localization().SetLanguage(config.language);
  controller_ = &game::BuildGameScene(*engine_, assets_);
}

Session::~Session() {
  // The store may outlive the session; its observer points into our engine.
  engine_->preferences().SetObserver(nullptr);
}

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

bool Session::Press(std::string_view objectName) {
  engine::TouchControl* control = engine_->touchControls().Find(objectName);
  return control && control->Tap();
}

void Session::Run(double seconds) {
  const int frames = static_cast<int>(seconds / frameSeconds_ + 0.5);
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) Frame();
}

}  // namespace sim
