/*
 * Builds the game in three ordered steps and then drives it one frame at a time. Starting::Next
 * runs StartStores, StartScene and StartServices on one half-built host, and Finish hands that
 * host over. In Frame a watched replay takes the whole frame; otherwise the pointer is merged with
 * autoplay's presses, the time is cut to ticks, the recorder brackets the engine's frame, and a
 * finished replay goes to the shelf the watch offer reads from. Several callbacks keep a raw
 * pointer to the host, which stays put while its unique_ptr is moved.
 */
#include "host/game_host.h"

#include "game/common/embedded_assets.h"
#include "game/play/game_controller.h"
#include "game/scene/build_settings.h"
#include "game/scene/ui_palette.h"
#include "game/services/game_services.h"
#include "game/services/main_thread_dispatcher.h"
#include "host/quote.h"
#include "host/watched_world.h"

namespace host {

// The device's platform with another kind, for playing a phone on a desktop.
class GameHost::KindOverride final : public engine::Platform {
 public:
  // The device is held by reference and must outlive this object. A virtual with a default body in
  // Platform needs a forwarding line here too, or the base's version would run instead of the
  // device's.
  KindOverride(engine::Platform& device, engine::PlatformKind kind)
      : device_(device), kind_(kind) {}
  int screenWidth() const override { return device_.screenWidth(); }
  int screenHeight() const override { return device_.screenHeight(); }
  void ShowToast(std::string_view text) override { device_.ShowToast(text); }
  void Quit() override { device_.Quit(); }
  void Log(std::string_view line) override { device_.Log(line); }
  engine::PlatformKind kind() const override { return kind_; }
  void RequestStoreReview() override { device_.RequestStoreReview(); }
  void OpenUrl(std::string_view url) override { device_.OpenUrl(url); }
  bool CallActivityMethod(std::string_view method) override {
    return device_.CallActivityMethod(method);
  }
  engine::ScreenCapture CaptureScreen() override { return device_.CaptureScreen(); }
  void ShareImage(engine::ScreenCapture image, std::string_view fileName, std::string_view message,
                  std::string_view subject) override {
    device_.ShareImage(std::move(image), fileName, message, subject);
  }

 private:
  engine::Platform& device_;
  engine::PlatformKind kind_;
};

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::Menu:
      return "menu";
    case Screen::Tutorial:
      return "tutorial";
    case Screen::Round:
      return "round";
    case Screen::ScoreScreen:
      return "score";
  }
  return "menu";
}

const char* RoundEndName(RoundEnd end) {
  switch (end) {
    case RoundEnd::None:
      return "";
    case RoundEnd::Missed:
      return "missed";
    case RoundEnd::RolledOff:
      return "rolledOff";
  }
  return "";
}

// The int 7 gives 7, the array {3, 5} gives [3,5] and an empty array []. Whatever is left is read
// as a colour, and std::get throws on another type, so a new kind of value needs its own branch
// before that.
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

// Leaves controller_ and replays_ null: Frame and screen() may be called only after the start's
// steps have filled them.
GameHost::GameHost(engine::Platform& platform, const HostConfig& config) {
  engine::Platform* device = &platform;
  if (config.platformKind) {
    kindOverride_ = std::make_unique<KindOverride>(platform, *config.platformKind);
    device = kindOverride_.get();
  }
  engine_ = std::make_unique<engine::Engine>(*device, config.seed);
  engine_->trace().SetSink(config.trace);
  engine_->SetAudioDevice(config.audio);
  engine_->services().SetSignIn(config.signIn);
}

// Also runs on a half-built host when the language is refused; the members not yet made are empty
// then, and resetting them does nothing.
GameHost::~GameHost() {
  watched_.reset();
  // The SDK's overlays and the autoplay hold on to the engine; the store
  // may outlive the host, and its observer points into the engine.
  autoplay_.reset();
  sdk_.reset();
  engine_->preferences().SetObserver(nullptr);
  engine_.reset();
}

std::unique_ptr<GameHost> GameHost::Start(engine::Platform& platform, const HostConfig& config,
                                          std::string* error) {
  Starting starting(platform, config);
  while (starting.Next()) {
  }
  return starting.Finish(error);
}

// The host is built from config_, not from the moved-from parameter, which relies on config_ being
// declared before host_. Plain new is used because make_unique cannot reach the private
// constructor.
GameHost::Starting::Starting(engine::Platform& platform, HostConfig config)
    : config_(std::move(config)), host_(new GameHost(platform, config_)) {}

// Call it once Next() has returned false: earlier it would give away a host whose later steps have
// not run, and Next() would then refuse to go on.
std::unique_ptr<GameHost> GameHost::Starting::Finish(std::string* error) {
  if (!host_ && error) *error = error_;
  return std::move(host_);
}

// With a known language three calls return true, true, false, and the third has still done its
// step. A refused language returns false on the first call, with host_ already gone.
bool GameHost::Starting::Next() {
  if (!host_ || step_ > 2) return false;
  switch (step_++) {
    case 0:
      return StartStores();
    case 1:
      StartScene();
      return true;
    default:
      StartServices();
      return false;
  }
}

bool GameHost::Starting::StartStores() {
  const HostConfig& config = config_;
  std::unique_ptr<GameHost>& host = host_;
  engine::Engine& engine = *host->engine_;

  // 1. The progress folder, so the game starts from what was saved.
  if (!config.progressFolder.empty()) {
    std::string problem;
    GameHost* self = host.get();
    host->progress_ = OpenProgressFolder(
        config.progressFolder,
        [self](std::string_view line) {
          // progress_ is destroyed after engine_, so a line the store logs that late finds no
          // engine and is dropped.
          if (self->engine_) self->engine_->Log(line);
        },
        &problem);
    if (host->progress_) {
      engine.SetPreferences(host->progress_->store.get());
      engine.services().UseFile(host->progress_->servicesFile());
      if (config.onProgressOpened) config.onProgressOpened(*host->progress_);
    } else {
      // The engine stays on the store it already had; config.store is not tried here, since it
      // counts only when no folder was asked for.
      engine.Log(problem + "; progress is kept in memory");
    }
  } else {
    engine.SetPreferences(config.store);
  }
  // Observed whether or not a trace is on now: a sink may come later.
  engine.preferences().SetObserver(
      [&trace = engine.trace()](const std::string& key,
                                const engine::PreferenceStore::Value& value) {
        if (auto e = trace.Event("store")) e.Str("key", key).Raw("value", StoreValueJson(value));
      });
  // Written after the observer is set, so this change shows in the trace like a later one.
  if (config.tutorialDone) engine.preferences().SetInt("ShowTutorial", 0);
  {
    const ProgressFolder* folder = host->progress_.get();
    GameHost* self = host.get();
    host->replays_ = std::make_unique<ReplayShelf>(
        folder && folder->store && folder->store->folderAccepted() ? folder->directory
                                                                   : std::filesystem::path(),
        [self](std::string_view line) { self->engine_->Log(line); });
    host->onReplay_ = config.onReplay;
  }

  // 2. The language, before the scene: its texts are looked up as it is built.
  engine::Localization& words = engine.localization();
  std::string problem;
  std::vector<std::string> skipped;
  const bool loaded = words.Load(game::assets::kTermsCsv, &problem, &skipped);
  for (const std::string& row : skipped) engine.Log("localization: " + row);
  // A table that fails to load is logged and the start goes on without choosing a language. Only a
  // loaded table that lacks the language stops it.
  if (!loaded) {
    engine.Log("localization: " + problem);
  } else if (!words.SetLanguage(config.language)) {
    std::string known;
    for (const auto& name : words.languages()) known += (known.empty() ? "" : ", ") + name;
    error_ = "unknown language " + Quote(config.language) + " (known: " + known + ")";
    // host is a reference to host_, so this is what tells Next() and Finish() of the failure. It
    // destroys the engine too: nothing after it may use engine or words.
    host.reset();
    return false;
  }

  // 3. The only addresses the game may open, and the studio's pages for
  // the Android activity's two methods where there is no activity.
  const game::BuildSettings& settings = game::BuiltInSettings();
  engine.SetAllowedUrls(game::AllowedAddresses(settings));
  engine.SetActivityStandIn(std::string(game::kFacebookTesohaMethod), settings.tesohaFacebookURL);
  engine.SetActivityStandIn(std::string(game::kTwitterTesohaMethod), settings.tesohaTwitterURL);
  return true;
}

void GameHost::Starting::StartScene() {
  const HostConfig& config = config_;
  std::unique_ptr<GameHost>& host = host_;
  engine::Engine& engine = *host->engine_;
  // 4. The scene, woken; the game starts on the first frame. The
  // main-thread dispatcher installs itself once the scene is up.
  engine.RunAtApplicationStart(&game::MainThreadDispatcher::Initialize);
  host->controller_ = &game::BuildGameScene(engine, host->assets_);
  if (host->progress_) {
    // Both paths are empty strings when the folder was refused.
    host->controller_->comfortFile = host->progress_->comfortFile();
    host->controller_->dailyFile = host->progress_->dailyFile();
  }
  host->language_ = config.language;
  host->offer_ = host->controller_->gameObject().GetComponent<game::WatchOffer>();
  if (host->offer_) {
    host->offer_->kept = {host->replays_->last() != nullptr, host->replays_->best() != nullptr};
    GameHost* self = host.get();
    // A choice with no kept replay does nothing. A watch that starts takes hold at the next Frame,
    // which tests watched_ before all else.
    host->offer_->onWatch = [self](game::WatchChoice choice) {
      if (const game::Replay* kept = self->keptReplay(choice)) {
        std::string problem;
        if (!self->Watch(*kept, &problem)) self->engine_->Log("replay: " + problem);
      }
    };
  }
}

void GameHost::Starting::StartServices() {
  const HostConfig& config = config_;
  std::unique_ptr<GameHost>& host = host_;
  engine::Engine& engine = *host->engine_;
  engine::Localization& words = engine.localization();
  // 5. The publisher SDK's house stand-in.
  host->sdk_ = std::make_unique<sdk::HouseSdk>(
      engine, config.ads,
      host->progress_ ? std::filesystem::path(host->progress_->privacyFile())
                      : std::filesystem::path(),
      game::UiStyle());
  // The services' own screens, in the game's look and language.
  engine.servicesScreens().SetLook(game::UiStyle(), game::ServicesScreenTexts(words));

  // Comes last because autoplay needs the controller that StartScene set. A script alone is enough
  // to create it, with the bot left at None.
  if (config.autoplay || config.bot != BotKind::None || config.script) {
    Autoplay::Config play;
    play.bot = config.bot;
    play.seed = config.seed;
    play.rounds = config.rounds;
    play.botErrorMs = config.botErrorMs;
    host->autoplay_.emplace(engine, *host->controller_, play, config.script, config.onRound);
  }
}

std::optional<std::string> GameHost::Frame(double now, float dt,
                                           const engine::InputFrame& pointer) {
  if (watched_) {
    // The live world does not run: its time, its tweens and its round wait.
    if (pointer.pointerDown || !watched_->Advance(dt)) {
      // Set only if the pointer is down or held now. A replay that ran out by itself with no
      // finger on the screen leaves nothing to swallow.
      swallowRelease_ = pointer.pointerDown || pointer.pointerHeld;
      StopWatching();
    }
    return std::nullopt;
  }
  engine::InputFrame input = pointer;
  if (swallowRelease_) {
    // The press that ended the watch is over for the live game too.
    swallowRelease_ = pointer.pointerHeld && !pointer.pointerUp;
    input.pointerDown = input.pointerHeld = input.pointerUp = false;
  }
  if (autoplay_) {
    engine::InputFrame played;
    // A problem returns before ticks_, the recorder and the engine have seen this frame.
    if (auto problem = autoplay_->BeforeFrame(now, played)) {
      autoplay_.reset();
      return problem;
    }
    // One press per frame, whoever made it, and its release in the next. It
    // goes to the engine directly: routed through a window's input it would
    // come back as a second press.
    if (autoplay_->dragging() || played.pointerUp) {
      // A scripted drag holds its own pointer over several frames.
      input.pointerDown = input.pointerDown || played.pointerDown;
      // A tap still waiting for its release gets it here, as the drag takes over. Held and
      // position are replaced, not merged, so the player's pointer cannot pull the drag aside.
      input.pointerUp = input.pointerUp || played.pointerUp || releasePending_;
      input.pointerHeld = played.pointerHeld;
      input.pointerPosition = played.pointerPosition;
      releasePending_ = false;
    } else {
      // A tap in frame 1 sets down and held; frame 2 without a new press sets up. If frame 2
      // presses again, the release waits for the first frame without a press.
      if (releasePending_ && !played.pointerDown) input.pointerUp = true;
      releasePending_ = played.pointerDown;
      if (played.pointerDown) input.pointerDown = input.pointerHeld = true;
    }
    input.backDown = input.backDown || played.backDown;
  }
  const game::GameController& game = *controller_;
  // Taken only when the live game runs, so time spent watching adds nothing to the carry.
  const int ticks = ticks_.Take(dt);
  // Must come before the engine's frame, while the game's state is still the one the input meets.
  // Zero ticks are recorded when the engine is about to zero the frame's time, so the replay holds
  // what really ran.
  recorder_.BeforeFrame(game, engine_->zeroesNextFrame() ? 0 : ticks, input);
  engine_->Frame(game::TickSeconds(ticks), input);
  if (recorder_.AfterFrame(game)) {
    replays_->Keep(recorder_.replay());
    if (onReplay_) onReplay_(recorder_.replay());
  }

  if (!rolling_ && !game.gameOver) {
    rolling_ = true;
    // Remembered at the start of the round, because showTutorial may have changed by the time
    // gameOver is set again. After a tutorial lastEnd_ keeps its earlier value.
    tutorialRound_ = game.showTutorial == 1;
  } else if (rolling_ && game.gameOver) {
    rolling_ = false;
    // The tutorial ends with its button, not with a fall.
    if (!tutorialRound_)
      lastEnd_ = game.lastFallWithAnim() ? RoundEnd::RolledOff : RoundEnd::Missed;
  }
  // Read after Keep, so a round that ended in this frame is offered at once.
  if (offer_) offer_->kept = {replays_->last() != nullptr, replays_->best() != nullptr};
  if (offeredTrack_ && engine_->stepCount() > 1 && screen() == Screen::Menu &&
      game.showTutorial != 1 && !game.scoreScreenShown()) {
    controller_->PrepareRound(offeredTrack_->first, offeredTrack_->second);
    offeredTrack_.reset();
  }
  if (autoplay_) {
    // Unlike a problem from BeforeFrame, one found here comes back after the frame has run and
    // been recorded.
    if (auto problem = autoplay_->AfterFrame(now + engine::SoundSeconds(dt))) {
      autoplay_.reset();
      return problem;
    }
  }
  return std::nullopt;
}

// One watch at a time: a second is refused while the first plays. The event is traced once the
// world has started, so each "on" can be paired with the "off" from StopWatching.
bool GameHost::Watch(const game::Replay& replay, std::string* error) {
  if (watched_) return false;
  watched_ = WatchedWorld::Start(engine_->platform(), language_, replay, error);
  if (!watched_) return false;
  if (auto e = engine_->trace().Event("watch")) e.Bool("on", true);
  return true;
}

void GameHost::StopWatching() {
  if (!watched_) return;
  watched_.reset();
  if (auto e = engine_->trace().Event("watch")) e.Bool("on", false);
}

// The reference holds only until a watch starts or ends, so ask again each frame rather than keep
// it.
engine::Engine& GameHost::shownEngine() { return watched_ ? watched_->engine() : *engine_; }

// A track still waiting is replaced by the newer one. Frame prepares it once and then forgets it.
void GameHost::OfferTrack(uint64_t trackSeed, uint64_t playSeed) {
  offeredTrack_.emplace(trackSeed, playSeed);
}

const game::Replay* GameHost::keptReplay(game::WatchChoice choice) const {
  return choice == game::WatchChoice::Best ? replays_->best() : replays_->last();
}

void GameHost::Stop() {
  if (autoplay_) autoplay_->Stop();
}

// gameOver decides first: a tutorial that is due but not running counts as Menu, which is why
// Frame checks showTutorial itself before preparing an offered track.
Screen GameHost::screen() const {
  const game::GameController& game = *controller_;
  if (!game.gameOver) return game.showTutorial == 1 ? Screen::Tutorial : Screen::Round;
  return game.scoreScreenShown() ? Screen::ScoreScreen : Screen::Menu;
}

}  // namespace host
