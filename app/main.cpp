// pyramid: the desktop host of the game. Reads the command line, then runs
// the game in a window that plays the phone's screen.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/ResourceFolder.h"

#ifndef PYRAMID_VERSION
#define PYRAMID_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const app::CommandLine line = app::parseCommandLine(arguments);
  if (!line.ok()) {
    std::fprintf(stderr, "pyramid: %s\n%s", line.error.c_str(), app::usageText().c_str());
    return 2;
  }
  if (line.options.help) {
    std::fputs(app::usageText().c_str(), stdout);
    return 0;
  }
  if (line.options.version) {
    std::printf("pyramid %s\n", PYRAMID_VERSION);
    return 0;
  }
  return app::runProgram(line.options, app::programPath(argc > 0 ? argv[0] : nullptr));
}
