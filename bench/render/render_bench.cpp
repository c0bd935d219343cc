// What one frame of a rolling round costs to draw at 540×960: the renderer's
// CPU time plus the wait for the GPU (glFinish), so on a software rasteriser
// such as llvmpipe it is the whole cost, and the renderer's own CPU time
// (until Render returns, which is all a GPU leaves it). Prints the medians
// and p90 in ms, and the heap allocations the renderer made in the measured
// frames (new glyphs and images aside, none).
// Needs a display (xvfb-run -a build/bin/turnroll-render-bench [FRAMES]).
// With --dump FILE it also keeps what the renderer drew in 120 of those
// frames, for the plain-shader baseline (bench/baselines/gl) to draw.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "apps/turnroll-sim/rolling_round.h"
#include "apps/turnroll-sim/session.h"
#include "backends/desktop/window.h"
#include "backends/gl/renderer.h"
#include "bench/baselines/gl/frame_dump.h"
#include "game/play/game_controller.h"
#include "host/font_files.h"
#include "tests/support/counting_new.h"

int main(int argc, char** argv) {
  int frames = 600;
  std::string dumpPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dump" && i + 1 < argc) {
      dumpPath = argv[++i];
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
      frames = std::max(10, std::atoi(arg.c_str()));
    } else {
      std::fprintf(stderr, "usage: turnroll-render-bench [FRAMES] [--dump FILE]\n");
      return 2;
    }
  }
  constexpr int kDumped = 120;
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
  backends::gl::FrameRecord record;
  std::vector<baseline::DumpFrame> dump;
  for (int i = 0; i < 120 + frames; ++i) {
    round.Step();
    // The dumped frames are measured too, but recording allocates: they
    // are the last ones, after the allocations were counted.
    const bool dumping = !dumpPath.empty() && i >= 120 + frames - kDumped;
    renderer.Record(dumping ? &record : nullptr);
    const auto start = std::chrono::steady_clock::now();
    const long long allocationsBefore = testsupport::AllocationCount();
    renderer.Render(session.engine().scene(), session.engine().mainCamera(), width, height);
    if (i >= 120 && !dumping)
      renderAllocations += testsupport::AllocationCount() - allocationsBefore;
    const auto submitted = std::chrono::steady_clock::now();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    if (i >= 120) {
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      submitMs.push_back(std::chrono::duration<double, std::milli>(submitted - start).count());
    }
    window.SwapBuffers();
    if (dumping) {
      baseline::DumpFrame& frame = dump.emplace_back();
      for (const backends::gl::FrameRecord::Draw& d : record.draws) {
        baseline::DumpDraw out{d.kind,        d.what,        d.variant, d.blend, d.cullFront,
                               d.firstVertex, d.vertexCount, {},        {},      {}};
        std::memcpy(out.mvp, d.mvp, sizeof out.mvp);
        std::memcpy(out.model, d.model, sizeof out.model);
        std::memcpy(out.color, d.color, sizeof out.color);
        frame.draws.push_back(out);
      }
      frame.vertices = record.vertices;
    }
  }
  if (!dumpPath.empty() && !baseline::WriteDump(dumpPath, dump)) {
    std::fprintf(stderr, "turnroll-render-bench: cannot write %s\n", dumpPath.c_str());
    return 2;
  }
  std::sort(ms.begin(), ms.end());
  std::sort(submitMs.begin(), submitMs.end());
  std::printf(
      "{\"frames\":%d,\"width\":%d,\"height\":%d,\"render_ms_median\":%.3f,\"render_ms_p90\":%.3f,"
      "\"submit_ms_median\":%.3f,\"render_allocations\":%lld,\"meshes\":%d,\"programs\":%d,"
      "\"renderer\":\"%s\"}\n",
      frames, width, height, ms[ms.size() / 2], ms[ms.size() * 9 / 10],
      submitMs[submitMs.size() / 2], renderAllocations, renderer.counts().meshes,
      renderer.programsLinked(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return 0;
}
