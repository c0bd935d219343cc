#include "apps/turnroll/app.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "apps/turnroll/frame_stats.h"
#include "apps/turnroll/render_setup.h"
#include "backends/desktop/compiler_warmup.h"
#include "backends/desktop/desktop_platform.h"
#include "backends/desktop/openal_audio.h"
#include "backends/desktop/share_sheet.h"
#include "backends/desktop/window.h"
#include "backends/gl/frame_capture.h"
#include "backends/gl/renderer.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/storage/durable_file.h"
#include "host/game_host.h"
#include "host/progress_folder.h"
#include "host/script.h"
#include "host/watched_world.h"

namespace turnroll {

namespace {

namespace fs = std::filesystem;

bool WriteScreenshot(const std::string& path, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the window has no area to take a screenshot of";
    return false;
  }
  const engine::Screenshot shot = backends::gl::CaptureFrame(width, height);
  if (shot.png.empty()) {
    error = "cannot encode the screenshot " + path;
    return false;
  }
  if (!engine::durable::ReplaceFile(path, shot.png, error)) {
    error = "cannot write the screenshot " + path + ": " + error;
    return false;
  }
  return true;
}

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
}

}  // namespace

int RunGame(const Options& options) {
  std::optional<host::Script> script;
  if (!options.scriptPath.empty()) {
    host::ScriptResult loaded = host::LoadScript(options.scriptPath);
    if (!loaded.script) {
      std::fprintf(stderr, "turnroll: %s\n", loaded.error.c_str());
      return 2;
    }
    script = std::move(loaded.script);
  }

  // A bad replay is refused before a window opens.
  std::optional<game::Replay> replay;
  if (!options.replayPath.empty()) {
    std::string problem;
    replay = host::LoadReplayFile(options.replayPath, &problem);
    if (!replay) {
      std::fprintf(stderr, "turnroll: %s\n", problem.c_str());
      return 2;
    }
  }

  backends::desktop::XdgOpener opener;
  backends::desktop::Window window;
  backends::desktop::ShareSheet shareSheet(
      [&window](const std::string& text) { return window.SetClipboard(text); },
      options.picturesDir);
  backends::desktop::DesktopPlatform platform(opener, &shareSheet);
  backends::gl::Renderer renderer;  // gone before the window and its context
  const auto log = [&](std::string_view line) { platform.Log(line); };

  host::HostConfig config;
  config.seed = options.seed ? options.seed : ClockSeed();
  // Progress: --store DIR or the user's data folder; without either the game
  // still runs, with progress kept in memory.
  config.progressFolder =
      options.storeDir.empty() ? host::DefaultProgressFolder() : fs::path(options.storeDir);
  if (config.progressFolder.empty()) {
    platform.Log(
        "no folder for the saved progress (set HOME or use --store); progress is not kept");
  }
  const char* locale = std::getenv("LC_ALL");
  if (!locale || !*locale) locale = std::getenv("LC_MESSAGES");
  if (!locale || !*locale) locale = std::getenv("LANG");
  config.language = !options.language.empty()
                        ? options.language
                        : engine::Localization::LanguageForLocale(locale ? locale : "");
  config.ads = options.ads;
  config.signIn = options.signIn;
  // Without a bot or a script the player plays; autoplay only follows.
  config.bot = options.bot;
  config.botErrorMs = options.botErrorMs;
  config.script = script ? &*script : nullptr;
  config.rounds = 1 << 30;  // round after round until the window closes

  // While the window and its context come up, which takes far longer than
  // the rest of the start, one thread gets the shader compiler ready, opens
  // the sound device, makes the sounds, reads the fonts and starts the
  // game; the renderer gets the fonts once it is joined. The game starts at
  // the size asked for and takes the window's own at its first frame, as
  // after any resize. One thread for all of it: a second one beside it
  // crashed the sanitized build's leak check at exit. It starts once the
  // window system is reached: beside that first step it slowed it by half
  // (11 against 17 ms on three cores), and the window's context, which it
  // overlaps instead, hides it whole.
  std::string error;
  const auto noDisplay = [&] {
    std::fprintf(stderr,
                 "turnroll: %s. The desktop game needs a display; "
                 "build/bin/turnroll-sim plays headless.\n",
                 error.c_str());
    return 2;
  };
  if (!window.Connect(error)) return noDisplay();
  const std::filesystem::path assets = AssetDir();
  platform.SetScreenSize(options.width, options.height);
  std::optional<backends::desktop::OpenALAudio> audio;
  std::unique_ptr<host::GameHost> game;
  std::string startError;
  // Until the first frame is shown.
  std::optional<backends::desktop::CompilerWarmUp> warmUp(std::in_place);
  std::thread beside([&] {
    warmUp->Run();
    audio.emplace(log);
    engine::synth::MakeAll();  // the scene's sounds, ready when it is built
    ReadFonts(renderer, assets, log);
    config.audio = &*audio;
    game = host::GameHost::Start(platform, config, &startError);
  });
  struct Joined {
    std::thread& thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } joined{beside};
  const backends::desktop::WindowRequest size{options.width, options.height, options.explicitSize};
  if (!window.Open(size, "Turnroll", true, error)) return noDisplay();

  beside.join();
  if (!game) {
    std::fprintf(stderr, "turnroll: %s\n", startError.c_str());
    return 2;
  }
  if (!StartRenderer(renderer, assets, log, error)) {
    std::fprintf(stderr, "turnroll: cannot draw: %s\n", error.c_str());
    return 2;
  }

  int fbWidth = 0, fbHeight = 0;
  window.FramebufferSize(fbWidth, fbHeight);
  platform.SetScreenSize(fbWidth, fbHeight);
  engine::Engine& engine = game->engine();
  if (replay && !game->Watch(*replay, &error)) {
    std::fprintf(stderr, "turnroll: cannot play the replay: %s\n", error.c_str());
    return 2;
  }

  bool iconified = false;
  window.SetEvents({[&](bool focused) { engine.Focus(focused); },
                    [&](bool minimised) {
                      iconified = minimised;
                      engine.Pause(minimised);
                    }});

  FrameStats stats;
  const double launch = backends::desktop::Window::Now();
  double lastStart = launch;
  double nextDeadline = launch;
  bool first = true;
  int exitCode = 0;
  while (!window.shouldClose() && !platform.quitRequested()) {
    const double frameStart = backends::desktop::Window::Now();
    const double now = frameStart - launch;
    const double dt = first ? 0 : frameStart - lastStart;
    if (!first && !iconified) stats.Add(dt);
    first = false;
    lastStart = frameStart;
    platform.SetNow(now);

    window.PollEvents();
    if (options.seconds > 0 && now >= options.seconds) break;

    window.FramebufferSize(fbWidth, fbHeight);
    platform.SetScreenSize(fbWidth, fbHeight);
    if (iconified || fbWidth <= 0 || fbHeight <= 0) {
      // Minimised: nothing to show and the game is paused; idle gently.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }

    if (auto problem = game->Frame(now, static_cast<float>(dt), window.input().TakeFrame())) {
      std::fprintf(stderr, "turnroll: %s\n", problem->c_str());
      exitCode = 2;
      break;
    }

    engine::Engine& shown = game->shownEngine();  // a watched round in place of the game
    renderer.Render(shown.scene(), shown.mainCamera(), fbWidth, fbHeight);
    // A share's picture is the game as drawn, before the toast goes over it.
    if (platform.shareWaiting()) {
      platform.FrameDrawn([&](engine::Screenshot& picture) {
        picture = backends::gl::CaptureFrame(fbWidth, fbHeight);
      });
    }
    if (const std::string* toast = platform.toast()) {
      const float h = static_cast<float>(fbHeight) * 0.028f;
      renderer.DrawOverlayText(*toast, static_cast<float>(fbWidth) / 2,
                               static_cast<float>(fbHeight) * 0.12f, h, {1, 1, 1, 1},
                               {0.05f, 0.05f, 0.1f, 0.85f});
    }
    if (!options.screenshotPath.empty() && now >= options.after) {
      if (!WriteScreenshot(options.screenshotPath, fbWidth, fbHeight, error)) {
        std::fprintf(stderr, "turnroll: %s\n", error.c_str());
        exitCode = 2;
      }
      break;
    }
    window.SwapBuffers();
    warmUp.reset();
    if (options.firstFrame) {
      // The launcher subtracts the moment it started us: exec to first frame.
      const auto wall = std::chrono::system_clock::now().time_since_epoch();
      std::printf("first frame at %.6f\n", std::chrono::duration<double>(wall).count());
      break;
    }

    // Vsync paces the frame where there is one; the cap holds 60 fps where
    // there is none (Xvfb) or where the driver ignores it. Deadlines follow a
    // fixed schedule so small oversleeps do not add up; after a real hitch
    // the schedule starts again from now instead of rushing to catch up.
    nextDeadline += FrameStats::kTargetSeconds;
    const double after = backends::desktop::Window::Now();
    if (after > nextDeadline + FrameStats::kTargetSeconds) nextDeadline = after;
    const double left = nextDeadline - after;
    if (left > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.0015));
    while (backends::desktop::Window::Now() < nextDeadline) {
    }
  }
  if (options.stats) std::printf("%s\n", stats.Summary().c_str());
  return exitCode;
}

}  // namespace turnroll
