// The script parser (desktop game, simulator, web page) on any text. An
// accepted script is in time order with finite times, and every action
// names a line of the text.
#include <cmath>

#include "host/script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const host::ScriptResult result = host::ParseScript(fuzz::Text(data, size));
  if (!result.script) {
    fuzz::Check(!result.error.empty(), "a refused script says why");
    return 0;
  }
  double last = 0;
  for (const host::ScriptAction& action : result.script->actions) {
    fuzz::Check(std::isfinite(action.seconds) && action.seconds >= 0,
                "an action's time is finite and not negative");
    fuzz::Check(action.seconds >= last, "actions are in time order");
    fuzz::Check(std::isfinite(action.rise) && std::isfinite(action.duration),
                "a drag's rise and duration are finite");
    fuzz::Check(action.line >= 1 && action.line <= host::kMaxScriptLines,
                "an action names a line of the script");
    fuzz::Check(host::ActionName(action.kind) != nullptr, "an action has a name");
    last = action.seconds;
  }
  return 0;
}
