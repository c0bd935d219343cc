#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Scripted input: one "SECONDS ACTION [ARG]" per line, SECONDS being real
// seconds since launch. '#' starts a comment; blank lines are ignored.
enum class ActionKind { Start, Tap, Back, Pause, Resume, FocusLost, FocusGained, Press, Drag };

struct ScriptAction {
  double seconds;
  ActionKind kind;
  std::string argument;  // object name for Press, empty otherwise
  int line;              // 1-based line in the script text
  // Drag: the pointer goes down at the screen's middle and travels `rise`
  // screen heights upwards (negative: downwards) over `duration` seconds,
  // then lifts.
  double rise = 0, duration = 0;
};

struct Script {
  std::vector<ScriptAction> actions;  // sorted by time, stable for equal times
};

struct ScriptResult {
  std::optional<Script> script;
  std::string error;  // set when script is empty
};

inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr int kMaxScriptLines = 100000;

ScriptResult ParseScript(std::string_view text);
ScriptResult LoadScript(const std::string& path);

// The script word for an action, e.g. "focus-lost".
const char* ActionName(ActionKind kind);

}  // namespace host
