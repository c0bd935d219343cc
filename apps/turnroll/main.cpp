// turnroll: the desktop game. See --help.
#include <cstdio>

#include "apps/turnroll/app.h"
#include "apps/turnroll/options.h"

int main(int argc, char** argv) {
  const turnroll::ParseResult parsed = turnroll::ParseOptions(argc, argv);
  // No options means stop here: exit code 0 sends the message to stdout, anything else to stderr,
  // apart from normal output.
  if (!parsed.options) {
    std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
    return parsed.exitCode;
  }
  return turnroll::RunGame(*parsed.options);
}
