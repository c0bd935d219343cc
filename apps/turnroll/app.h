// The desktop game: window, renderer, sound and the engine's frame loop.
#pragma once

#include "apps/turnroll/options.h"

namespace turnroll {

// Runs until the window closes (or the screenshot is taken); returns the
// process exit code: 0, or 2 when there is no display or nothing can draw.
int RunGame(const Options& options);

}  // namespace turnroll
