#include "apps/turnroll/render_setup.h"

#include <utility>
#include <vector>

#include "host/font_files.h"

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

// The game's baked fonts, every language's (the game can switch language
// while it runs); where one is missing, the Debian font it was baked from,
// rasterised as it is needed (the reason logged by the renderer if that is
// missing too).
std::vector<backends::gl::FontFile> FontFiles(const fs::path& assets,
                                              const backends::gl::Renderer::LogFn& log) {
  std::vector<host::FontFileName> names = host::BaseFontFiles();
  for (const char* language : host::kLanguagesWithOwnFonts) {
    for (host::FontFileName& font : host::LanguageFontFiles(language))
      names.push_back(std::move(font));
  }
  std::vector<backends::gl::FontFile> files;
  for (const host::FontFileName& font : names) {
    const fs::path baked = assets / "fonts" / font.file;
    std::error_code ec;
    if (fs::exists(baked, ec)) {
      files.push_back({font.name, baked.string(), 0, font.language});
    } else if (!font.systemPath.empty()) {
      log("font: " + baked.string() + " is missing; using " + font.systemPath);
      files.push_back({font.name, font.systemPath, font.systemFace, font.language});
    } else {
      log("font: " + baked.string() + " is missing; its glyphs are not drawn");
    }
  }
  return files;
}

}  // namespace

bool InitRenderer(backends::gl::Renderer& renderer, const fs::path& assets,
                  const backends::gl::Renderer::LogFn& log, std::string& error) {
  return renderer.Init(assets.string(), FontFiles(assets, log), log, error);
}

}  // namespace turnroll
