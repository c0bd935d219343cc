#include "apps/turnroll/render_setup.h"

#include <vector>

namespace turnroll {

namespace fs = std::filesystem;

fs::path AssetDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path().parent_path() / "assets";
    if (fs::exists(beside, ec)) return beside;
  }
  return "assets";
}

namespace {

// The game's fonts first; the system's as a fallback, each with its
// reason logged by the renderer when it is missing. Named as the scene's
// fonts are (game::SceneAssets).
std::vector<backends::gl::FontFile> FontFiles(const fs::path& assets,
                                              const backends::gl::Renderer::LogFn& log) {
  std::vector<backends::gl::FontFile> files;
  const fs::path latin = assets / "fonts" / "turnroll-latin.ttf";
  const fs::path chinese = assets / "fonts" / "turnroll-zh.ttf";
  std::error_code ec;
  if (fs::exists(latin, ec)) {
    files.push_back({"latin", latin.string()});
  } else {
    log("font: " + latin.string() + " is missing; using the system's DejaVu Sans");
    files.push_back({"latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
  }
  if (fs::exists(chinese, ec)) {
    files.push_back({"chinese", chinese.string()});
  } else {
    log("font: " + chinese.string() + " is missing; Chinese text may not show");
  }
  return files;
}

}  // namespace

bool InitRenderer(backends::gl::Renderer& renderer, const fs::path& assets,
                  const backends::gl::Renderer::LogFn& log, std::string& error) {
  return renderer.Init(assets.string(), FontFiles(assets, log), log, error);
}

}  // namespace turnroll
