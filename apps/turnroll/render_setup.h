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

// Reads the game's fonts into the renderer (missing ones are logged and
// replaced by the system's). Needs no GL context, so it can run on another
// thread while the window opens; StartRenderer then uploads them.
void ReadFonts(backends::gl::Renderer& renderer, const std::filesystem::path& assets,
               const backends::gl::Renderer::LogFn& log);
// Needs a current GL context; false with `error` set when nothing can be
// drawn.
bool StartRenderer(backends::gl::Renderer& renderer, const std::filesystem::path& assets,
                   const backends::gl::Renderer::LogFn& log, std::string& error);
// Both in turn.
bool InitRenderer(backends::gl::Renderer& renderer, const std::filesystem::path& assets,
                  const backends::gl::Renderer::LogFn& log, std::string& error);

}  // namespace turnroll
