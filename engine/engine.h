// The engine: owns the scene and every subsystem, and runs the frame.
//
// Frame(realDt) is the one entry point every app calls. Real time is clamped
// (a hitch must not teleport the track) and split into steps of at most
// 1/60 s so that triggers are never crossed in one step; the first frame
// after a resume counts as zero. Each step runs, in order:
//   Start of new components → touch controls (first step only) →
//   physics and trigger events → Update →
//   sequences (waits of seconds and of one step) → tweens →
//   end-of-step waits → deferred destroys.
// A press belongs to the first step of its frame only. A frame that finds
// the platform's screen at a new size first tells every active component.
// Rendering, done by the backend, happens once after the frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/platform/game_services.h"
#include "engine/platform/platform.h"
#include "engine/platform/url_guard.h"
#include "engine/pool/object_pool.h"
#include "engine/render/camera.h"
#include "engine/render/render_data.h"
#include "engine/render/renderables.h"
#include "engine/scene/scene.h"
#include "engine/sequence/sequence.h"
#include "engine/storage/preference_store.h"
#include "engine/tween/tweens.h"

namespace engine {

class ServicesScreens;

class Engine final : public SceneListener {
 public:
  static constexpr float kMaxFrameSeconds = 0.1f;
  static constexpr float kMaxStepSeconds = 1.0f / 60.0f;

  Engine(Platform& platform, uint64_t seed);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Tweens& tweens() { return tweens_; }
  SequenceScheduler& sequences() { return sequences_; }
  Physics& physics() { return physics_; }
  Random& random() { return random_; }
  Platform& platform() { return *platform_; }
  Trace& trace() { return trace_; }
  AudioListener& listener() { return listener_; }
  AudioDevice& audio() { return *audio_; }
  void SetAudioDevice(AudioDevice* device) { audio_ = device ? device : &silentAudio_; }
  PreferenceStore& preferences() { return *preferences_; }
  void SetPreferences(PreferenceStore* store) { preferences_ = store ? store : &memoryStore_; }

  Localization& localization() { return localization_; }
  TouchControls& touchControls() { return touchControls_; }
  Renderables& renderables() { return renderables_; }
  const Renderables& renderables() const { return renderables_; }
  GameServices& services() { return services_; }
  // The services' leaderboard and achievements screens; while one is up it
  // takes the back key before the game sees it.
  ServicesScreens& servicesScreens() { return *servicesScreens_; }

  Camera* mainCamera() const { return mainCamera_.get(); }
  void SetMainCamera(Camera* camera) { mainCamera_ = camera; }
  ObjectPool& CreatePool(GameObject& root, std::string name);
  ObjectPool* FindPool(std::string_view name) const;

  void SetTimeScale(float scale) { time_.timeScale = scale; }
  void SetTargetFrameRate(int fps) { time_.targetFrameRate = fps; }

  // Wakes the components of a freshly built scene, in creation order, then
  // runs the start hooks.
  void FinishLoading();
  // `hook` runs once, when the application starts: at the end of
  // FinishLoading, after the scene has woken. For utilities that install
  // themselves (a scene object of their own) without the scene knowing them.
  void RunAtApplicationStart(void (*hook)(Engine&)) { startHooks_.push_back(hook); }
  void Frame(float realSeconds, const InputFrame& input);
  void Pause(bool paused);
  // The next frame counts as zero: the first after a resume.
  bool zeroesNextFrame() const { return zeroNextFrame_; }
  void Focus(bool focused);

  void ShowToast(std::string_view text);
  // The game's log: traced, and handed to the platform.
  void Log(std::string_view line);
  void RequestStoreReview();
  // Opens `url` through the platform if the allowed set holds it; anything
  // else is refused with one log line. Traced as "url".
  void OpenUrl(std::string_view url);
  // The addresses OpenUrl lets through, from the build settings; until
  // they are handed in, nothing opens.
  void SetAllowedUrls(const std::vector<std::string>& addresses);
  // Calls a method of the Android activity by name (traced as "bridge");
  // where the platform has none, opens the stand-in address set for it.
  void CallActivityMethod(std::string_view method);
  void SetActivityStandIn(std::string method, std::string url);
  // The platform's share sheet (see Platform): a capture of this frame, and
  // a share of it, traced as "share".
  ScreenCapture CaptureScreen();
  void ShareImage(ScreenCapture image, std::string_view fileName, std::string_view message,
                  std::string_view subject);
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  uint64_t stepCount() const { return step_; }

 private:
  void Step(float realSeconds);
  void OnComponentDeactivated(Component& component) override;
  void OnComponentDestroyed(Component& component) override;
  void OnUpdateFailed(Component& component, const char* what) override;

  Platform* platform_;
  Time time_;
  Input input_;
  Tweens tweens_;
  SequenceScheduler sequences_;
  Physics physics_;
  Random random_;
  Trace trace_;
  AudioListener listener_;
  AudioDevice silentAudio_;
  AudioDevice* audio_ = &silentAudio_;
  PreferenceStore memoryStore_;
  PreferenceStore* preferences_ = &memoryStore_;
  Localization localization_;
  TouchControls touchControls_;
  Renderables renderables_;
  GameServices services_;
  std::unique_ptr<ServicesScreens> servicesScreens_;
  UrlGuard urlGuard_;
  std::map<std::string, std::string, std::less<>> activityStandIns_;
  std::vector<void (*)(Engine&)> startHooks_;  // emptied when they run
  Ref<Camera> mainCamera_;
  std::vector<std::unique_ptr<ObjectPool>> pools_;
  std::unique_ptr<Scene> scene_;
  uint64_t step_ = 0;
  bool zeroNextFrame_ = false;
  int screenWidth_ = 0, screenHeight_ = 0;  // as last seen by a frame, or at construction
  bool quitRequested_ = false;
  float tracedTimeScale_ = -1;
};

}  // namespace engine
