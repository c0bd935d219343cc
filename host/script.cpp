/*
 * Turns script text into a time-ordered list of actions, or into one error and no list. LoadScript
 * reads a file with a bound on its size and hands the text to ParseScript, which splits each line
 * into fields, checks the time, looks the action up in a table and checks its arguments. The first
 * bad line ends the parse, so a caller gets the whole script or nothing. The parse helpers return
 * an error string, empty for success, and ParseScript adds the line number.
 */
#include "host/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "host/quote.h"

namespace host {

namespace {

struct ActionWord {
  std::string_view word;
  ActionKind kind;
};

// The one list of words: parsing, ActionName and the error text all read it. Entries must be
// string literals, because ActionName hands out data() as a C string.
constexpr ActionWord kActionWords[] = {
    {"start", ActionKind::Start},
    {"tap", ActionKind::Tap},
    {"back", ActionKind::Back},
    {"pause", ActionKind::Pause},
    {"resume", ActionKind::Resume},
    {"focus-lost", ActionKind::FocusLost},
    {"focus-gained", ActionKind::FocusGained},
    {"press", ActionKind::Press},
    {"drag", ActionKind::Drag},
};

ScriptResult Fail(std::string error) {
  ScriptResult result;
  result.error = std::move(error);
  return result;
}

std::string LineError(int line, const std::string& problem) {
  return "line " + std::to_string(line) + ": " + problem;
}

// Plain decimals only ("2", "2.5", ".5", "2."): no sign, exponent or hex, so a
// typo like "1e" or "0x10" is reported instead of read as something else.
bool IsPlainDecimal(std::string_view text) {
  // At least one digit and at most one dot: "." fails for want of a digit, "1.2.3" for its second
  // dot.
  size_t digits = 0, dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0 && dots <= 1;
}

// Ignores case and one leading sign, so "-Inf" and "NaN" both match.
bool IsNonFiniteWord(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

// Returns an error, or "" with `out` set.
std::string ParseSeconds(std::string_view text, double& out) {
  // The special cases come first to get a message of their own; "inf" and "-2" would otherwise
  // both end as a plain "bad time".
  if (IsNonFiniteWord(text)) return "time must be a finite number of seconds, got " + Quote(text);
  if (text.size() > 1 && text[0] == '-' && IsPlainDecimal(text.substr(1)))
    return "time must not be negative, got " + Quote(text);
  if (!IsPlainDecimal(text)) return "bad time " + Quote(text) + ", expected seconds such as 2.5";
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A long enough run of digits passes the decimal check and still does not fit a double.
  if (ec == std::errc::result_out_of_range || !std::isfinite(value))
    return "time must be a finite number of seconds, got " + Quote(text);
  if (ec != std::errc() || ptr != text.data() + text.size())
    return "bad time " + Quote(text) + ", expected seconds such as 2.5";
  out = value;
  return {};
}

// Built from the table, so a new action shows up in the message by itself.
std::string ExpectedActions() {
  std::string list;
  for (const auto& entry : kActionWords) {
    if (!list.empty()) list += ", ";
    list += entry.word;
    if (entry.kind == ActionKind::Press) list += " NAME";
    if (entry.kind == ActionKind::Drag) list += " DY SECONDS";
  }
  return list;
}

// "drag DY SECONDS": DY screen heights in [-1, 1], SECONDS above 0.
std::string ParseDrag(const std::vector<std::string_view>& fields, ScriptAction& action) {
  if (fields.size() != 4)
    return "drag takes DY (screen heights, up positive) and SECONDS, such as 'drag 0.5 0.3'";
  std::string_view dy = fields[2];
  // The sign is taken off here because the decimal check refuses signs. "-0.5" is read as 0.5 and
  // negated below, while "--0.5" still has a sign left and is refused.
  const bool negative = dy.size() > 1 && dy[0] == '-';
  if (negative) dy.remove_prefix(1);
  double rise = 0;
  const auto [ptr, ec] = std::from_chars(dy.data(), dy.data() + dy.size(), rise);
  if (!IsPlainDecimal(dy) || ec != std::errc() || ptr != dy.data() + dy.size() || !(rise <= 1))
    return "drag's DY must be between -1 and 1 screen heights, got " + Quote(fields[2]);
  action.rise = negative ? -rise : rise;
  if (std::string error = ParseSeconds(fields[3], action.duration); !error.empty())
    return "drag's " + error;
  // ParseSeconds lets 0 through, which is fine for a start time but not for a duration.
  if (!(action.duration > 0)) return "drag must last longer than 0 seconds";
  return {};
}

// The fields are views into `line` and must not outlive the text behind it.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave i equal to start, so no empty field is added.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

const char* ActionName(ActionKind kind) {
  for (const auto& entry : kActionWords)
    if (entry.kind == kind) return entry.word.data();
  return "unknown";
}

ScriptResult ParseScript(std::string_view text) {
  if (text.size() > kMaxScriptBytes)
    return Fail("script is larger than 1 MiB (" + std::to_string(text.size()) + " bytes)");
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors' UTF-8 mark

  Script script;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // May step past the end, which just stops the loop. A final newline therefore adds no extra
    // line: "a\nb\n" counts as two.
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so reported numbers match an editor's
    // and such lines use up the limit too.
    if (++lineNumber > kMaxScriptLines)
      return Fail("script has more than " + std::to_string(kMaxScriptLines) + " lines");

    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The cut is made before fields are split, so a '#' inside a name ends it as well: "1 press
    // A#2" presses "A".
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> fields = SplitFields(line);
    if (fields.empty()) continue;

    // Start only fills the place until the word has been looked up.
    ScriptAction action{0.0, ActionKind::Start, {}, lineNumber};
    if (std::string error = ParseSeconds(fields[0], action.seconds); !error.empty())
      return Fail(LineError(lineNumber, error));
    if (fields.size() < 2)
      return Fail(LineError(lineNumber, "missing action after time " + Quote(fields[0])));

    const ActionWord* word = nullptr;
    for (const auto& entry : kActionWords)
      if (entry.word == fields[1]) word = &entry;
    if (word == nullptr)
      return Fail(LineError(lineNumber, "unknown action " + Quote(fields[1]) +
                                            ", expected one of " + ExpectedActions()));
    action.kind = word->kind;

    if (action.kind == ActionKind::Press) {
      if (fields.size() < 3) return Fail(LineError(lineNumber, "press needs an object name"));
      if (fields.size() > 3)
        return Fail(
            LineError(lineNumber, "press takes one object name, got extra " + Quote(fields[3])));
      // Copied, since the field points into text that LoadScript drops on return.
      action.argument = std::string(fields[2]);
    } else if (action.kind == ActionKind::Drag) {
      if (std::string error = ParseDrag(fields, action); !error.empty())
        return Fail(LineError(lineNumber, error));
    } else if (fields.size() > 2) {
      return Fail(LineError(
          lineNumber, std::string(word->word) + " takes no argument, got " + Quote(fields[2])));
    }
    script.actions.push_back(std::move(action));
  }

  // Lines may come in any order. Stability keeps equal times as written: with "2 tap" above "2
  // back", the tap stays first.
  std::stable_sort(
      script.actions.begin(), script.actions.end(),
      [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
  ScriptResult result;
  result.script = std::move(script);
  return result;
}

ScriptResult LoadScript(const std::string& path) {
  const auto cannot = [&](const std::string& why) {
    return Fail("cannot read script '" + path + "': " + why);
  };
  // Never blocks: a pipe without a writer is refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cannot(std::strerror(errno));
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return cannot(folder ? "it is a directory" : "it is not a regular file");
  }
  // One byte past the limit catches an oversized file without loading it.
  std::string text(kMaxScriptBytes + 1, '\0');
  size_t got = 0;
  // A read may return less than asked for, so it is repeated until the buffer is full or the file
  // ends.
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return cannot(std::strerror(error));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  // A file of exactly 1048576 bytes passes; one byte more fills the buffer and is refused here.
  if (text.size() > kMaxScriptBytes) return Fail("script '" + path + "' is larger than 1 MiB");

  ScriptResult result = ParseScript(text);
  if (!result.script) result.error = path + ": " + result.error;
  return result;
}

}  // namespace host
