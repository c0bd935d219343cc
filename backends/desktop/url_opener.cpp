/*
 * Starts xdg-open as a child process and returns at once; only a failed start is reported, not how
 * the opener fares afterwards.
 */
#include "backends/desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace backends::desktop {

bool XdgOpener::Open(const std::string& url, std::string& error) {
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  const int failed = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
  if (failed != 0) {
    // posix_spawnp returns the error number itself, so errno is not consulted.
    error = std::string("xdg-open could not be started: ") + std::strerror(failed);
    return false;
  }
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

}  // namespace backends::desktop
