// What one frame of a rolling round costs to draw at 540×960: the renderer's
// CPU time plus the wait for the GPU (glFinish), so on a software rasteriser
// such as llvmpipe it is the whole cost, and the renderer's own CPU time
// (until Render returns, which is all a GPU leaves it). Prints the medians
// and p90 in ms, and the heap allocations the renderer made in the measured
// frames (new glyphs and images aside, none).
// Needs a display (xvfb-run -a build/bin/turnroll-render-bench).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "apps/turnroll-sim/rolling_round.h"
#include "apps/turnroll-sim/session.h"
#include "backends/desktop/window.h"
#include "backends/gl/renderer.h"
#include "game/play/game_controller.h"
#include "host/font_files.h"
#include "tests/support/counting_new.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  backends::desktop::Window window;
  std::string error;
  if (!window.Open(540, 960, "turnroll-render-bench", false, error)) {
    std::fprintf(stderr, "turnroll-render-bench: %s\n", error.c_str());
    return 2;
  }
  backends::gl::Renderer renderer;
  auto log = [](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  };
  std::vector<backends::gl::FontFile> fonts;
  for (const host::FontFileName& f : host::BaseFontFiles())
    fonts.push_back({f.name, "build/assets/fonts/" + f.file});
  if (!renderer.Init("build/assets", fonts, log, error)) {
    std::fprintf(stderr, "turnroll-render-bench: %s\n", error.c_str());
    return 2;
  }
  int width = 0, height = 0;
  window.FramebufferSize(width, height);

  sim::RollingRound round;
  sim::Session& session = round.session();
  std::vector<double> ms, submitMs;
  ms.reserve(static_cast<size_t>(frames));
  submitMs.reserve(static_cast<size_t>(frames));
  long long renderAllocations = 0;
  for (int i = 0; i < 120 + frames; ++i) {
    round.Step();
    const auto start = std::chrono::steady_clock::now();
    const long long allocationsBefore = testsupport::AllocationCount();
    renderer.Render(session.engine().scene(), session.engine().mainCamera(), width, height);
    if (i >= 120) renderAllocations += testsupport::AllocationCount() - allocationsBefore;
    const auto submitted = std::chrono::steady_clock::now();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    if (i >= 120) {
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      submitMs.push_back(std::chrono::duration<double, std::milli>(submitted - start).count());
    }
    window.SwapBuffers();
  }
  std::sort(ms.begin(), ms.end());
  std::sort(submitMs.begin(), submitMs.end());
  std::printf(
      "{\"frames\":%d,\"width\":%d,\"height\":%d,\"render_ms_median\":%.3f,\"render_ms_p90\":%.3f,"
      "\"submit_ms_median\":%.3f,\"render_allocations\":%lld,\"meshes\":%d,\"renderer\":\"%s\"}\n",
      frames, width, height, ms[ms.size() / 2], ms[ms.size() * 9 / 10],
      submitMs[submitMs.size() / 2], renderAllocations, renderer.counts().meshes,
      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return 0;
}
