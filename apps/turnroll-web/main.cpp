// turnroll in the browser, in a worker of the page (backends/web/worker.js):
// the page's canvas as an OffscreenCanvas, the GLES 3 renderer on WebGL2,
// the page's Web Audio and the engine's frame on every animation frame.
// Progress is the native sealed store in /progress, an IndexedDB folder
// that backends/web/progress.js fills before main and writes back after
// every save. `--bot perfect|random` (the page passes ?bot=) lets the
// simulator's bot play round after round, as the desktop game's --bot does;
// `--seed N` (?seed=) fixes the track and the bot's taps.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/desktop/input_state.h"
#include "backends/gl/frame_capture.h"
#include "backends/gl/renderer.h"
#include "backends/web/page_sound.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_platform.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "game/play/game_controller.h"
#include "game/replay/watch_link.h"
#include "game/scene/watch_scene.h"
#include "host/font_files.h"
#include "host/game_host.h"
#include "host/option_parsing.h"

namespace {

constexpr const char* kAssetDir = "/assets";

// The JavaScript bodies are not C++: clang-format would break them.
// clang-format off

// Quit in a tab: back to the page's start, never a closed tab.
EM_JS(void, turnroll_restart_page, (), { turnrollPost({type: "restart"}); });

// Whether /progress is backed by IndexedDB (progress.js decided before main).
EM_JS(int, turnroll_progress_kept, (), { return turnrollProgress.kept ? 1 : 0; });
// Whether a bot's own store was mounted instead (progress.js, from the address).
EM_JS(int, turnroll_progress_for_bot, (), { return turnrollProgress.dir === "/progress-bot" ? 1 : 0; });
// The generations (of the sealed state loaded, of the last save) are shown
// on turnrollProgress so a test can tell a reload found the saved state.
EM_JS(void, turnroll_progress_opened, (double generation), {
  turnrollProgress.loadedGeneration = turnrollProgress.generation = generation;
  turnrollShowProgress();
});
EM_JS(void, turnroll_sync_progress, (double generation), {
  turnrollProgress.generation = generation;
  turnrollSyncProgress();
});

// A read-only view of the game for tests and tools, refreshed every frame
// and sent to the page (its turnrollStatus). The screen is an index so a
// frame costs no string conversion. firstFrameAt is on the clock both
// share (ms since 1970).
EM_JS(void, turnroll_publish_status, (int points, int gameOver, int screen, int end, int held, int rounds,
                                      int platform, double fieldOfView, int watching,
                                      double pixelRatio), {
  var s = self.turnrollStatus;
  if (!s) {
    s = self.turnrollStatus = { frames: 0, firstFrameAt: 0 };
  }
  s.points = points;
  s.gameOver = !!gameOver;
  s.screen = ["menu", "tutorial", "round", "score"][screen];
  s.end = ["", "missed", "rolledOff"][end];
  s.held = !!held;
  s.rounds = rounds;
  s.platform = ["Android", "iPhone", "other"][platform];
  s.fieldOfView = fieldOfView;
  s.watching = !!watching;
  s.pixelRatio = pixelRatio;
  if (s.frames++ === 0) s.firstFrameAt = performance.timeOrigin + performance.now();
  turnrollPost({type: "status", status: s});
});
// A replay's link, handed to the page: shared where the browser can, else
// copied; 1 when it goes to the clipboard (the game then says so).
EM_JS(int, turnroll_share_link, (const char* fragment), {
  turnrollPost({type: "link", url: turnrollStartInfo.pageUrl + UTF8ToString(fragment)});
  return turnrollStartInfo.canShare ? 0 : 1;
});
// Whether the page is hidden, as it last said (it may have said so before
// the game could hear it).
EM_JS(int, turnroll_page_hidden, (), { return turnrollPageHidden ? 1 : 0; });
// The end of a start-up step, as a User Timing mark on the page for a
// profile (bench/web/start_trace.mjs); nothing is printed.
EM_JS(void, turnroll_mark, (const char* step), { turnrollMark(UTF8ToString(step)); });
EM_JS(void, turnroll_trace_line, (const char* line), { turnrollSay("trace: " + UTF8ToString(line)); });

// A file of the site, fetched into the virtual file system as this build's
// version of it; then turnroll_fetched(ticket, 1), or (ticket, 0) with one
// line said when it failed.
EM_JS(void, turnroll_fetch_file, (const char* name, const char* path, int ticket), {
  var url = Module.locateFile ? Module.locateFile(UTF8ToString(name)) : UTF8ToString(name);
  var target = UTF8ToString(path);
  fetch(url).then(function (r) {
    if (!r.ok) throw new Error(r.status + " " + r.statusText);
    return r.arrayBuffer();
  }).then(function (data) {
    FS.writeFile(target, new Uint8Array(data));
    _turnroll_fetched(ticket, 1);
  }).catch(function (e) {
    console.log("cannot fetch " + url + ": " + e);
    _turnroll_fetched(ticket, 0);
  });
});

// clang-format on

// The baked fonts, named as the scene's fonts are; those of every language
// come with the page's data, a language's own are fetched before its scene.
backends::gl::FontFile BakedFont(const host::FontFileName& f) {
  return {f.name, std::string(kAssetDir) + "/fonts/" + f.file, 0, f.language};
}
std::vector<backends::gl::FontFile> FontFiles(const std::vector<host::FontFileName>& names) {
  std::vector<backends::gl::FontFile> files;
  for (const host::FontFileName& f : names) files.push_back(BakedFont(f));
  return files;
}

struct App {
  backends::web::WebPlatform platform;
  backends::web::WebCanvas canvas;
  std::unique_ptr<backends::gl::Renderer> renderer;
  // The page plays the sounds, on an audio context it makes at the
  // player's first gesture (web/sound.js).
  backends::web::PageSound audio{backends::web::PagePost()};
  std::unique_ptr<host::GameHost> host;  // after the audio device: the engine plays on it
  std::vector<backends::gl::FontFile> fonts = FontFiles(host::BaseFontFiles());
  size_t fontsRead = 0;  // of `fonts`, by the renderer
  // The site's files being fetched: the language's own fonts (the game
  // starts when the last is in) and the images not in the page's data (the
  // shop's textured balls, fetched when first drawn), by ticket.
  std::vector<host::FontFileName> languageFonts;
  size_t fontsWaiting = 0;
  std::vector<std::string> images;
  host::HostConfig config;  // until the game starts
  std::string replayLink;   // a #r= fragment the page was opened with
  double launch = 0, last = 0;
  bool hidden = false, paused = false, quitting = false;
  bool shown = false;             // a frame has been drawn (a hidden page's first frames are not)
  bool soundsWaiting = false;     // the clips' samples are made after the first frame
  bool testHooks = false;         // ?trace: window.turnrollTest may reach the game
  std::vector<std::string> args;  // the page's, until the game starts

  void Log(std::string_view line) { platform.Log(line); }

  // With the first `fontsNow` of the fonts; the rest are added after
  // (StartDrawing): each is an image to decode and upload.
  bool StartRenderer(size_t fontsNow) {
    renderer = std::make_unique<backends::gl::Renderer>();
    std::string error;
    fontsRead = std::min(fontsNow, fonts.size());
    const std::vector<backends::gl::FontFile> now(
        fonts.begin(), fonts.begin() + static_cast<std::ptrdiff_t>(fontsRead));
    if (!renderer->Init(
            kAssetDir, now, [this](std::string_view l) { Log(l); }, error)) {
      Log("cannot draw: " + error);
      renderer.reset();
      return false;
    }
    // The worker's context has a plain buffer (worker.js): made faster. On
    // a CPU, four samples a pixel would cost four times the filling.
    renderer->SetOwnTarget(canvas.softwareGl() ? 0 : 4);
    // Built while the GPU process is idle, as the fonts and the scene start.
    renderer->PrepareFirstFrame();
    renderer->PrepareMenu();
    renderer->SetTextureFetch([this](const std::string& name, const std::string& path) {
      images.push_back(name);
      Fetch("textures/" + name + ".png", path, static_cast<int>(images.size() - 1));
      return true;
    });
    return true;
  }

  // Tickets: an image's index in `images`, or -1 - a font's in `languageFonts`.
  static void Fetch(const std::string& name, const std::string& path, int ticket) {
    turnroll_fetch_file(name.c_str(), path.c_str(), ticket);
  }
  void Fetched(int ticket, bool ok);

  // Hidden tab or lost context: the round waits.
  void UpdatePause() {
    const bool want = hidden || canvas.contextLost();
    if (want != paused) host->engine().Pause(want);
    paused = want;
  }

  void PublishStatus() {
    const game::GameController& game = host->controller();
    const engine::PlatformKind kind = platform.kind();
    const int platformIndex = kind == engine::PlatformKind::Android  ? 0
                              : kind == engine::PlatformKind::IPhone ? 1
                                                                     : 2;
    const engine::Camera* camera = host->engine().mainCamera();
    turnroll_publish_status(game.shownPoints(), game.gameOver ? 1 : 0,
                            static_cast<int>(host->screen()),
                            static_cast<int>(host->lastRoundEnd()), game.paused ? 1 : 0,
                            game.roundsPlayed, platformIndex, camera ? camera->fieldOfView : 0,
                            host->watching() ? 1 : 0, canvas.pixelRatio());
  }

  // Nothing plays before the first tap, so the first frame does not wait
  // for the clips: tasks after it make them, a clip a task, and each frame
  // makes one too while any is left.
  void MakeSounds() {
    if (!soundsWaiting) return;
    soundsWaiting = engine::synth::FillDeferred(1);
    if (!soundsWaiting) turnroll_mark("sounds-made");
  }
  static void MakeSoundsLater(void* p) {
    App* app = static_cast<App*>(p);
    app->MakeSounds();
    if (app->soundsWaiting) emscripten_async_call(MakeSoundsLater, app, 0);
  }
  void Frame() {
    const double now = backends::web::WebCanvas::Now();
    const double dt = shown ? now - last : 0;
    if (shown) MakeSounds();
    last = now;
    platform.SetNow(now - launch);
    // Paused (hidden, or no context to draw into): the game does not run,
    // as on the desktop while minimised; Pause(false) zeroes the next frame.
    if (paused) return;
    const bool firstFrame = !shown;
    shown = true;
    int width = 0, height = 0;
    canvas.SyncSize(width, height);
    platform.SetScreenSize(width, height);
    // A bot's press joins the canvas's input in the host, bypassing the
    // canvas: recorded there it would be taken again with the next frame.
    canvas.PollPads();
    if (auto problem =
            host->Frame(now - launch, static_cast<float>(dt), canvas.input().TakeFrame())) {
      Log(*problem + "; the bot stops");
    }
    engine::Engine& engine = host->engine();
    if (renderer && !canvas.contextLost()) {
      engine::Engine& shown = host->shownEngine();  // a watched round in place of the game
      // The first frame waits for its programs' links (in the worker, the
      // page never waits with it); later frames skip a program not linked yet.
      renderer->SetWaitForLinks(firstFrame);
      renderer->Render(shown.scene(), shown.mainCamera(), width, height);
      renderer->Present();
      // Read back now, before the browser presents the frame and the
      // drawing buffer is gone; the toast is not part of the picture.
      if (platform.shareWaiting()) {
        platform.FrameDrawn([&](engine::Screenshot& picture) {
          picture = backends::gl::CaptureFrame(width, height);
        });
      }
      if (const std::string* toast = platform.toast()) {
        renderer->DrawOverlayText(*toast, width / 2.0f, height * 0.12f, height * 0.028f,
                                  {1, 1, 1, 1}, {0.05f, 0.05f, 0.1f, 0.85f});
      }
    }
    // Nothing drawn (no context): a share goes without its picture.
    if (platform.shareWaiting()) platform.FrameDrawn([](engine::Screenshot&) {});
    PublishStatus();
    if (firstFrame) {
      turnroll_mark("frame");
      // The page takes its cover off with this frame, not before it (no
      // blank canvas between), and only then starts its own work (the
      // service worker), which would have drawn on the GPU process and the
      // cores while this frame asked them for its programs.
      EM_ASM({ turnrollStarted(); });
      emscripten_async_call(MakeSoundsLater, this, 0);
    }
    if ((platform.quitRequested() || engine.quitRequested()) && !quitting) {
      quitting = true;
      turnroll_restart_page();
    }
  }
};

App* gApp = nullptr;

void OnFrame(void* app) { static_cast<App*>(app)->Frame(); }

}  // namespace

// progress.js: a write-back to the browser's storage failed.
extern "C" EMSCRIPTEN_KEEPALIVE void turnroll_progress_not_saved() {
  if (gApp) gApp->platform.ProgressNotKept();
}

namespace {

// Start-up, straight through: the game runs in a worker, so nothing here
// holds the page's input. The renderer first, with one font, so the GPU
// process links the first frame's programs while the other fonts are read;
// then the options (and the language's own fonts fetched, where it has
// them); then the game. The sound's clips come after the first frame.
void RunGame(App* app);

// The game's start, once the language's fonts are in.
void StartGame(App* app) {
  // The scene fits its view to the screen when it wakes, so the engine must
  // know the canvas's size before the first frame.
  int width = 0, height = 0;
  app->canvas.SyncSize(width, height);
  app->platform.SetScreenSize(width, height);
  std::string error;
  app->host = host::GameHost::Start(app->platform, app->config, &error);
  if (!app->host) {
    app->Log(error);
    EM_ASM({ turnrollFailed(UTF8ToString($0)); }, error.c_str());
    return;
  }
  turnroll_mark("game");
  RunGame(app);
}

void RunGame(App* app) {
  app->canvas.SetEvents({[app](bool hidden) {
                           app->hidden = hidden;
                           app->UpdatePause();
                         },
                         [app](bool focused) { app->host->engine().Focus(focused); },
                         [app](bool lost) {
                           app->UpdatePause();
                           // Every GL object died with the context: a fresh renderer.
                           if (!lost) {
                             app->renderer.reset();
                             app->Log(app->StartRenderer(app->fonts.size())
                                          ? "WebGL context restored"
                                          : "WebGL context restored, but cannot draw");
                           } else {
                             app->Log("WebGL context lost; waiting for it to come back");
                           }
                         }});
  // A page opened in the background, or put away during the start: the
  // game waits until it is shown.
  app->hidden = turnroll_page_hidden() != 0;
  app->UpdatePause();
  if (!app->replayLink.empty()) {
    std::string problem;
    if (auto replay = game::ReplayFromLinkFragment(app->replayLink, &problem)) {
      if (app->host->Watch(*replay, &problem)) {
        app->host->OfferTrack(replay->trackSeed, replay->playSeed);
      } else {
        app->Log("replay link: " + problem);
      }
    } else {
      app->Log("replay link: " + problem + "; the game starts as usual");
      app->host->engine().ShowToast(app->host->engine().localization().Get("REPLAY LINK DAMAGED"));
    }
  }
  if (auto* offer = app->host->controller().gameObject().GetComponent<game::WatchOffer>()) {
    offer->onShare = [app] {
      const game::Replay* last = app->host->keptReplay(game::WatchChoice::Last);
      if (!last) return;
      if (turnroll_share_link(game::ReplayLinkFragment(*last).c_str()))
        app->host->engine().ShowToast(app->host->engine().localization().Get("REPLAY LINK COPIED"));
    };
  }
  app->launch = backends::web::WebCanvas::Now();
  emscripten_set_main_loop_arg(OnFrame, app, 0, false);
}

}  // namespace

void App::Fetched(int ticket, bool ok) {
  if (ticket >= 0) {
    // An image that did not come stays plain (the fetch said why).
    if (ok && renderer && static_cast<size_t>(ticket) < images.size())
      renderer->TextureArrived(images[static_cast<size_t>(ticket)]);
    return;
  }
  // A language's own font (one that could not be fetched leaves its
  // characters missing, and the game plays on).
  const size_t font = static_cast<size_t>(-1 - ticket);
  if (font >= languageFonts.size() || fontsWaiting == 0) return;
  if (ok) {
    const backends::gl::FontFile file = BakedFont(languageFonts[font]);
    if (renderer) renderer->AddFonts({file});
    fonts.push_back(file);
  }
  if (--fontsWaiting == 0) StartGame(this);
}

extern "C" EMSCRIPTEN_KEEPALIVE void turnroll_fetched(int ticket, int ok) {
  if (gApp) gApp->Fetched(ticket, ok != 0);
}

// Tests only (?trace): an address through the game's own path, as a button
// would send it, so the build settings' guard decides what opens.
extern "C" EMSCRIPTEN_KEEPALIVE void turnroll_test_open_url(const char* url) {
  if (gApp && gApp->testHooks && gApp->host && url) gApp->host->engine().OpenUrl(url);
}

// Tests only (?trace): where the object `name` (its touchable box, if it
// has one) is on the canvas, as
// "[x, y]" in its pixels from the bottom left, or "null" when it is not in
// the scene, not active or behind the camera; a test taps it there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* turnroll_test_locate(const char* name) {
  static std::string answer;
  answer = "null";
  if (!gApp || !gApp->testHooks || !gApp->host || !name) return answer.c_str();
  engine::Engine& engine = gApp->host->shownEngine();  // what is drawn: a watched round's too
  const engine::GameObject* object = engine.scene().Find(name);
  const engine::Camera* camera = engine.mainCamera();
  if (!object || !camera || !object->activeInHierarchy()) return answer.c_str();
  // A button's touchable box may sit off its object's origin.
  const auto* box = object->GetComponent<engine::BoxCollider>();
  const engine::Vector3 centre =
      box ? object->transform().TransformPoint(box->center) : object->transform().position();
  const engine::Vector3 at =
      camera->WorldToScreenPoint(centre, static_cast<float>(engine.platform().screenWidth()),
                                 static_cast<float>(engine.platform().screenHeight()));
  if (at.z > 0) answer = "[" + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
  return answer.c_str();
}

// Tests only (?trace): the link fragment of the last round kept, or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* turnroll_test_replay_link() {
  static std::string answer;
  answer.clear();
  if (!gApp || !gApp->testHooks || !gApp->host) return answer.c_str();
  if (const game::Replay* last = gApp->host->keptReplay(game::WatchChoice::Last))
    answer = game::ReplayLinkFragment(*last);
  return answer.c_str();
}

// Tests only (?trace): a stored value as JSON, or "null" when absent.
extern "C" EMSCRIPTEN_KEEPALIVE const char* turnroll_test_stored(const char* key) {
  static std::string answer;
  answer = "null";
  if (!gApp || !gApp->testHooks || !gApp->host || !key) return answer.c_str();
  const auto& values = gApp->host->engine().preferences().values();
  if (auto it = values.find(std::string_view(key)); it != values.end())
    answer = host::StoreValueJson(it->second);
  return answer.c_str();
}

// The browser's back button, from the page's history handler.
extern "C" EMSCRIPTEN_KEEPALIVE void turnroll_web_back() {
  if (gApp) gApp->canvas.BackPressed();
}

void StartOptions(App* app);

void StartDrawing(App* app) {
  if (!app->StartRenderer(1)) {
    EM_ASM({ turnrollFailed("this browser cannot draw the game"); });
    return;
  }
  turnroll_mark("renderer");
  engine::synth::DeferSamples();  // the scene's clips, made after the first frame
  app->soundsWaiting = true;
  while (app->fontsRead < app->fonts.size()) {
    app->renderer->AddFonts({app->fonts[app->fontsRead++]});
    turnroll_mark("font");
  }
  StartOptions(app);
}

int main(int argc, char** argv) {
  // Lives for as long as the tab: the browser owns the loop.
  App* app = new App();
  gApp = app;
  app->args.assign(argv + std::min(argc, 1), argv + argc);
  std::string error;
  if (!app->canvas.Open(error)) {
    app->Log(error);
    EM_ASM({ turnrollFailed(UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  if (app->canvas.softwareGl())
    app->Log("WebGL is drawn on the CPU here (" + app->canvas.glRenderer() +
             "): one pixel per CSS pixel, and no multisampling");
  turnroll_mark("main");
  StartDrawing(app);
  return 0;
}

void StartOptions(App* app) {
  const std::vector<std::string>& args = app->args;
  host::HostConfig& config = app->config;
  config.seed = static_cast<uint64_t>(emscripten_get_now() * 1000.0) | 1;
  bool printTrace = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::string_view value = i + 1 < args.size() ? std::string_view(args[i + 1]) : "";
    std::string problem;
    if (arg == "--bot" && i + 1 < args.size()) {
      ++i;
      static const host::Choices<host::BotKind> bots = {{"perfect", host::BotKind::Perfect},
                                                        {"random", host::BotKind::Random},
                                                        {"none", host::BotKind::None}};
      problem = host::ParseChoice(arg, value, bots, config.bot);
      if (!problem.empty())
        app->Log("unknown bot " + host::Quote(value) + " (perfect or random); you play");
      continue;
    } else if (arg == "--seed" && i + 1 < args.size()) {
      ++i;
      problem = host::ParseInteger<uint64_t>(arg, value, 0, std::numeric_limits<uint64_t>::max(),
                                             config.seed);
    } else if (arg == "--bot-error-ms" && i + 1 < args.size()) {
      ++i;
      problem = host::ParseAmount(arg, value, "milliseconds", true, config.botErrorMs);
    } else if (arg == "--replay-link" && i + 1 < args.size()) {
      app->replayLink = std::string(value);
      ++i;
    } else if (arg == "--trace") {
      printTrace = true;
    }
    if (!problem.empty()) app->Log(problem + "; left as it was");
  }
  app->testHooks = printTrace;
  if (printTrace)
    config.trace = [](std::string_view line) { turnroll_trace_line(std::string(line).c_str()); };
  config.audio = &app->audio;
  config.language =
      engine::Localization::LanguageForLocale(backends::web::WebPlatform::BrowserLanguage());
  // Without IndexedDB progress.js has said so in the console and the player
  // is told; the engine's in-memory store stands in.
  if (!turnroll_progress_kept()) {
    app->platform.ProgressNotKept();
  } else {
    config.progressFolder = turnroll_progress_for_bot() ? "/progress-bot" : "/progress";
    config.onProgressOpened = [](host::ProgressFolder& folder) {
      engine::FilePreferenceStore* store = folder.store.get();
      turnroll_progress_opened(static_cast<double>(store->generation()));
      store->SetAfterSave(
          [store] { turnroll_sync_progress(static_cast<double>(store->generation())); });
    };
  }
  if (config.bot != host::BotKind::None) {
    config.rounds = 1 << 30;  // round after round while the tab is open
    app->Log(config.bot == host::BotKind::Perfect ? "bot: the perfect bot plays"
                                                  : "bot: the random bot plays");
  }
  // Russian, Chinese and Japanese fetch their own faces first; their glyphs
  // must be in before the scene's labels are drawn.
  app->languageFonts = host::LanguageFontFiles(config.language);
  app->fontsWaiting = app->languageFonts.size();
  for (size_t i = 0; i < app->languageFonts.size(); ++i) {
    const std::string& file = app->languageFonts[i].file;
    App::Fetch("fonts/" + file, std::string(kAssetDir) + "/fonts/" + file,
               -1 - static_cast<int>(i));
  }
  if (app->languageFonts.empty()) StartGame(app);
}
