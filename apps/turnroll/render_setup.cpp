#include "apps/turnroll/render_setup.h"

#include <utility>
#include <vector>

#include "host/font_files.h"

namespace turnroll {

namespace fs = std::filesystem;

fs::path AssetDir() {
  // Never the current folder: whatever happens to be there is not ours.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path().parent_path() / "assets";
}

namespace {

// The game's baked fonts, every language's (the game can switch language
// while it runs); where one is missing, the Debian font it was baked from,
// rasterised as it is needed; the same where the baked one cannot be used
// (the reason logged by the renderer, and again if that fails too).
std::vector<backends::gl::FontFile> FontFiles(const fs::path& assets,
                                              const backends::gl::Renderer::LogFn& log) {
  std::vector<host::FontFileName> names = host::BaseFontFiles();
  for (const char* language : host::kLanguagesWithOwnFonts) {
    for (host::FontFileName& font : host::LanguageFontFiles(language))
      names.push_back(std::move(font));
  }
  std::error_code ec;
  const bool folder = !assets.empty() && fs::is_directory(assets, ec);
  std::vector<backends::gl::FontFile> files;
  for (const host::FontFileName& font : names) {
    const fs::path baked = assets / "fonts" / font.file;
    if (folder && fs::exists(baked, ec)) {
      files.push_back(
          {font.name, baked.string(), 0, font.language, font.systemPath, font.systemFace});
    } else if (!font.systemPath.empty()) {
      // A missing folder was said once already.
      if (folder) log("font: " + baked.string() + " is missing; using " + font.systemPath);
      files.push_back({font.name, font.systemPath, font.systemFace, font.language});
    } else {
      log("font: " + font.file + " is missing; its glyphs are not drawn");
    }
  }
  return files;
}

}  // namespace

void ReadFonts(backends::gl::Renderer& renderer, const fs::path& assets,
               const backends::gl::Renderer::LogFn& log) {
  std::error_code ec;
  if (assets.empty() || !fs::is_directory(assets, ec))
    log("assets: " + (assets.empty() ? std::string("no folder beside the game") : assets.string()) +
        " is missing; texts use the system's fonts and images their plain colours");
  renderer.ReadFonts(FontFiles(assets, log), log);
}

bool StartRenderer(backends::gl::Renderer& renderer, const fs::path& assets,
                   const backends::gl::Renderer::LogFn& log, std::string& error) {
  return renderer.Init(assets.string(), {}, log, error);
}

bool InitRenderer(backends::gl::Renderer& renderer, const fs::path& assets,
                  const backends::gl::Renderer::LogFn& log, std::string& error) {
  ReadFonts(renderer, assets, log);
  return StartRenderer(renderer, assets, log, error);
}

}  // namespace turnroll
