/*
 * Saves a shared picture as a numbered PNG in the game's own folder under the user's pictures,
 * copies the message to the clipboard and words a toast about both. Share runs the whole job and
 * Save does the file part, filling the Outcome as it goes. The pictures folder is the one the
 * sheet was given or, failing that, the one UserPicturesFolder finds by asking xdg-user-dir and
 * then falling back to HOME.
 */
#include "backends/desktop/share_sheet.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/storage/durable_file.h"

extern char** environ;

namespace backends::desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameFolder = "Turnroll";

// What `xdg-user-dir PICTURES` prints, without its newline; empty when it
// cannot run or fails.
std::string AskXdgUserDir() {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs these actions in order: stdout must become the pipe before the pipe's own
  // descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  pid_t child = 0;
  const int failed = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its copy of the write end, or the read below would never see the end of
  // the output.
  close(out[1]);
  std::string printed;
  if (failed == 0) {
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      printed.append(buffer, static_cast<size_t>(n));
    }
  }
  close(out[0]);
  if (failed != 0) return {};
  int status = 0;
  // Reaps the child so that no zombie is left, trying again when a signal interrupts the wait.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Output from a child that was killed or returned an error is discarded.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
  return printed;
}

// `path` with the home folder written as "~", as a file manager shows it.
std::string Shown(const fs::path& path) {
  const char* home = std::getenv("HOME");
  const std::string text = path.string();
  if (home && *home) {
    std::string prefix = fs::path(home).lexically_normal().string();
    // The closing slash makes the match stop at a whole folder name: with HOME at /home/me,
    // /home/me2/a.png is left as it is.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (text.compare(0, prefix.size(), prefix) == 0) return "~/" + text.substr(prefix.size());
  }
  return text;
}

// "open: Read-only file system" → "read-only file system".
std::string Reason(const std::string& problem) {
  const size_t colon = problem.rfind(": ");
  std::string reason = colon == std::string::npos ? problem : problem.substr(colon + 2);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
  return reason;
}

}  // namespace

fs::path UserPicturesFolder() {
  const char* home = std::getenv("HOME");
  const fs::path homeFolder = home && *home ? fs::path(home).lexically_normal() : fs::path();
  const fs::path asked = fs::path(AskXdgUserDir()).lexically_normal();
  auto same = [](const fs::path& a, const fs::path& b) {
    // Appending an empty part adds a trailing slash where there is none, so /home/me and /home/me/
    // count as the same folder.
    return a.string() == b.string() || a / "" == b / "";
  };
  // An empty answer is not absolute, so a failed query falls through to the default, as do the
  // home folder itself and the root. An answer of /home/me/ with HOME at /home/me thus gives
  // /home/me/Pictures.
  if (asked.is_absolute() && !same(asked, homeFolder) && asked != "/") return asked;
  if (homeFolder.empty()) return {};
  return homeFolder / "Pictures";
}

ShareSheet::Outcome ShareSheet::Share(const engine::Screenshot* picture, std::string_view fileName,
                                      std::string_view message) {
  Outcome outcome;
  if (!picture || picture->png.empty()) {
    outcome.problem = "nothing was drawn to take a picture of";
    outcome.reason = "nothing was drawn";
  } else {
    Save(*picture, fileName, outcome);
  }
  // The message is copied even when the picture could not be saved; with no clipboard function
  // set, it counts as not copied.
  outcome.copied = clipboard_ && clipboard_(std::string(message));
  // One thing a line: a path is a long word that must not be broken.
  outcome.toast = outcome.saved.empty() ? "The picture could not be saved:\n" + outcome.reason + "."
                                        : "Picture saved to\n" + Shown(outcome.saved);
  outcome.toast += outcome.copied ? "\nMessage copied." : "\nThe message could not be copied.";
  return outcome;
}

// Each failure sets two texts: `problem`, with the full path or cause, which the desktop platform
// logs, and `reason`, a short phrase that Share puts into the toast.
bool ShareSheet::Save(const engine::Screenshot& picture, std::string_view fileName,
                      Outcome& outcome) {
  const fs::path pictures = picturesFolder_.empty() ? UserPicturesFolder() : picturesFolder_;
  if (pictures.empty()) {
    outcome.problem = "no pictures folder: HOME is not set";
    outcome.reason = "there is no pictures folder";
    return false;
  }
  std::error_code ec;
  // The pictures folder is the user's: it is never made here, only ours in it.
  if (!fs::is_directory(pictures, ec)) {
    outcome.problem = "the pictures folder " + pictures.string() + " is missing";
    outcome.reason = "there is no pictures folder";
    return false;
  }
  const fs::path folder = pictures / kGameFolder;
  if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec)) {
    outcome.problem = "cannot make " + folder.string() + ": " + ec.message();
    outcome.reason = Reason(ec.message());
    return false;
  }
  // The first number not taken: an earlier picture is never replaced.
  fs::path file;
  for (int n = 1;; ++n) {
    file = folder / (std::string(fileName) + "-" + std::to_string(n) + ".png");
    // symlink_status looks at the link itself, so a dangling link also counts as taken. With
    // shot-1.png and shot-2.png present, the name shot gives shot-3.png.
    if (!fs::exists(fs::symlink_status(file, ec))) break;
  }
  std::string error;
  if (!engine::durable::ReplaceFile(file, picture.png, error)) {
    outcome.problem = "cannot save " + file.string() + ": " + error;
    outcome.reason = Reason(error);
    return false;
  }
  // Set only after the write succeeded, because callers take an empty `saved` as failure.
  outcome.saved = file;
  return true;
}

}  // namespace backends::desktop
