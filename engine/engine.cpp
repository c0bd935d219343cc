/*
 * Runs the game loop and joins the scene, physics, tweens, sequences, audio and tracing to the
 * platform. Frame cleans up the real time it is given and splits it into equal steps; Step then
 * advances the clocks and runs the subsystems in a fixed order. Components reach the engine
 * through the helpers at the top. In the other direction, the OnComponent callbacks let the
 * subsystems drop components that are destroyed. Requests such as toasts, shares and quitting are
 * traced before they go to the platform.
 */
#include "engine/engine.h"

#include <cmath>

#include "engine/platform/services_screens.h"

namespace engine {

// ---- component helpers that need the engine ------------------------------

void Component::StartSequence(std::string_view name, Sequence sequence) {
  engine().sequences().Start(*this, name, std::move(sequence));
}
void Component::StopSequence(std::string_view name) { engine().sequences().Stop(*this, name); }
int Component::RunningCount(std::string_view name) const {
  return engine().sequences().CountRunning(*this, name);
}

void AudioSource::Play() {
  // Counts requests, so it rises even when there is no clip to play.
  ++playCount_;
  if (clip) engine().audio().Play(*this, *clip, volume * engine().listener().volume, true);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> other, float volumeScale) {
  ++playCount_;
  if (other)
    engine().audio().Play(*this, *other, volume * volumeScale * engine().listener().volume, false);
}

// ---- engine ------------------------------------------------------------------

Engine::Engine(Platform& platform, uint64_t seed)
    : platform_(&platform),
      random_(seed),
      services_(
          trace_, [this] { return time_.realTime; }, [this](std::string_view line) { Log(line); }),
      scene_(std::make_unique<Scene>(*this)),
      screenWidth_(platform.screenWidth()),
      screenHeight_(platform.screenHeight()) {
  scene_->SetListener(this);
  servicesScreens_ = std::make_unique<ServicesScreens>(*this);
  services_.SetPresenter([this](GameServices::Screen screen, std::string_view board) {
    servicesScreens_->Show(screen, board);
  });
}

Engine::~Engine() {
  // Sequences may hold pointers into components: end them first.
  sequences_.KillAll();
  tweens_.CancelAll();
  // Reset by hand so that the screens go before the scene, whatever order the members are declared
  // in.
  servicesScreens_.reset();
  scene_.reset();
}

ObjectPool& Engine::CreatePool(GameObject& root, std::string name) {
  // Each pool has its own allocation, so the returned reference stays valid when the vector grows.
  pools_.push_back(std::make_unique<ObjectPool>(*scene_, root, std::move(name)));
  return *pools_.back();
}

// If two pools share a name, the one created first is found. Returns null when none matches.
ObjectPool* Engine::FindPool(std::string_view name) const {
  for (const auto& p : pools_) {
    if (p->name() == name) return p.get();
  }
  return nullptr;
}

void Engine::FinishLoading() {
  scene_->WakePending();
  // A hook may register another; it runs too, once.
  for (size_t i = 0; i < startHooks_.size(); ++i) startHooks_[i](*this);
  startHooks_.clear();
}

void Engine::Frame(float realSeconds, const InputFrame& input) {
  realSeconds = SoundSeconds(realSeconds);
  // Set by Pause(false): the first frame after a resume counts as no time, so the time spent away
  // is not played.
  if (zeroNextFrame_) {
    realSeconds = 0;
    zeroNextFrame_ = false;
  }
  // After a long stall the excess is dropped, so the game falls behind the real clock instead of
  // racing to catch up.
  if (realSeconds > kMaxFrameSeconds) realSeconds = kMaxFrameSeconds;
  ++time_.frameCount;
  input_.Set(input);
  if (platform_->screenWidth() != screenWidth_ || platform_->screenHeight() != screenHeight_) {
    screenWidth_ = platform_->screenWidth();
    screenHeight_ = platform_->screenHeight();
    scene_->ForEachActiveComponent([](Component& c) { c.OnScreenResized(); });
  }
  // Steps of equal length, none longer than kMaxStepSeconds.
  const int steps = std::max(1, static_cast<int>(std::ceil(realSeconds / kMaxStepSeconds - 1e-4f)));
  // At least one step runs even in a frame of no time, so input is still handled. The small slack
  // in the count absorbs rounding: a ratio of 2.00005 takes two steps, while 2.3 takes three.
  const float stepSeconds = realSeconds / static_cast<float>(steps);
  for (int i = 0; i < steps && !quitRequested_; ++i) {
    Step(stepSeconds);
    // Presses and releases belong to the first step only; otherwise a frame of several steps would
    // report one tap several times.
    input_.ClearEdges();
  }
}

// The clocks and the trace stamp move first, so everything in the step sees the same time.
// Destroyed objects are flushed only after updates, sequences and tweens have run.
void Engine::Step(float realSeconds) {
  ++step_;
  time_.unscaledDeltaTime = realSeconds;
  // At a timeScale of 0 this is zero, which stops game time while realTime runs on.
  time_.deltaTime = realSeconds * time_.timeScale;
  time_.realTime += realSeconds;
  time_.time += time_.deltaTime;
  trace_.SetClock(time_.realTime, time_.frameCount);
  sequences_.BeginStep(step_);

  scene_->RunStarts();
  if (input_.GetPointerDown() || input_.GetPointerUp()) {
    touchControls_.Process(*this, input_.GetPointerDown(), input_.GetPointerUp(),
                           input_.pointerPosition());
  }
  // Runs before the updates, so a back press taken by a services screen is consumed before
  // components can act on it.
  if (input_.GetBackDown() && servicesScreens_->TakeBack()) input_.ConsumeBack();
  physics_.Step();
  scene_->RunUpdates();
  sequences_.ResumeStepWaits(time_.deltaTime);
  tweens_.Advance(time_.deltaTime);
  // Comes after the tweens, so sequences waiting for the end of the step see the values the tweens
  // just wrote.
  sequences_.ResumeEndOfStepWaits();
  scene_->FlushDestroyed();

  // Compared once per step, so several changes within one step leave a single event with the final
  // value.
  if (time_.timeScale != tracedTimeScale_) {
    tracedTimeScale_ = time_.timeScale;
    if (auto e = trace_.Event("timeScale")) e.Num("value", time_.timeScale);
  }
}

void Engine::Pause(bool paused) {
  if (!paused) zeroNextFrame_ = true;
  scene_->ForEachActiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::Focus(bool focused) {
  scene_->ForEachActiveComponent([&](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::ShowToast(std::string_view text) {
  if (auto e = trace_.Event("toast")) e.Str("text", text);
  platform_->ShowToast(text);
}

void Engine::Log(std::string_view line) {
  if (auto e = trace_.Event("log")) e.Str("text", line);
  platform_->Log(line);
}

void Engine::RequestStoreReview() {
  // The body is empty because the Builder's destructor sends the event, here before the platform
  // is called.
  if (auto e = trace_.Event("review")) {
  }
  platform_->RequestStoreReview();
}

void Engine::OpenUrl(std::string_view url) {
  // An empty reason means the address may be opened. A refused one is only logged, in printable
  // form, and leaves no url event.
  if (std::string why = urlGuard_.Refusal(url); !why.empty()) {
    Log("address not opened (" + why + "): " + UrlGuard::Printable(url));
    return;
  }
  if (auto e = trace_.Event("url")) e.Str("address", url);
  platform_->OpenUrl(url);
}

void Engine::SetAllowedUrls(const std::vector<std::string>& addresses) {
  for (const std::string& problem : urlGuard_.Allow(addresses)) Log("build settings: " + problem);
}

void Engine::CallActivityMethod(std::string_view method) {
  if (auto e = trace_.Event("bridge")) e.Str("method", method);
  if (platform_->CallActivityMethod(method)) return;
  auto it = activityStandIns_.find(method);
  if (it == activityStandIns_.end()) {
    Log("no activity method " + UrlGuard::Printable(method));
    return;
  }
  OpenUrl(it->second);
}

void Engine::SetActivityStandIn(std::string method, std::string url) {
  // Setting the same method again replaces its address.
  activityStandIns_[std::move(method)] = std::move(url);
}

ScreenCapture Engine::CaptureScreen() { return platform_->CaptureScreen(); }

void Engine::ShareImage(ScreenCapture image, std::string_view fileName, std::string_view message,
                        std::string_view subject) {
  if (auto e = trace_.Event("share"))
    e.Str("file", fileName).Str("message", message).Str("subject", subject);
  platform_->ShareImage(std::move(image), fileName, message, subject);
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Set before the platform call, so a repeated Quit does nothing and Frame starts no further
  // steps.
  quitRequested_ = true;
  if (auto e = trace_.Event("quit")) {
  }
  platform_->Quit();
}

void Engine::OnComponentDeactivated(Component& component) {
  // Sequences keep running on inactive objects: a pooled effect that rides
  // on a block returned early must still return itself.
  if (auto* collider = dynamic_cast<Collider*>(&component)) physics_.OnDeactivated(*collider);
}

// Must run while the component still has its full type. From the base destructor the casts would
// give null, and the registries would keep pointers to a dead object. The tests are independent
// because one component may match several of these types.
void Engine::OnComponentDestroyed(Component& component) {
  sequences_.StopAll(component);
  if (auto* control = dynamic_cast<TouchControl*>(&component)) touchControls_.Unregister(*control);
  if (auto* collider = dynamic_cast<Collider*>(&component)) physics_.Unregister(*collider);
  if (auto* drawable = dynamic_cast<Renderable*>(&component)) renderables_.Unregister(*drawable);
}

void Engine::OnUpdateFailed(Component& component, const char* what) {
  Log("Update of " + component.gameObject().name() + " failed: " + what);
}

}  // namespace engine
