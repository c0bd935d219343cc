// Where the desktop game finds its assets and how it sets up its renderer:
// shared with the tools that render the real game's frames (the contrast
// check, the screenshots), so they draw with the game's own fonts.
#pragma once

#include <filesystem>
#include <string>

#include "backends/gl/renderer.h"

namespace turnroll {

// Beside the binary's folder (build/bin/turnroll → build/assets), never
// the current folder; empty where the binary's place is not known.
std::filesystem::path AssetDir();

// Needs a current GL context. Missing fonts are logged and replaced by the
// system's; false with `error` set when nothing can be drawn.
bool InitRenderer(backends::gl::Renderer& renderer, const std::filesystem::path& assets,
                  const backends::gl::Renderer::LogFn& log, std::string& error);

}  // namespace turnroll
