// The `pyramid` program once its command line is read: finds the resources,
// checks the data folder, opens the window, sets up the director and the
// host activity, starts the game library and runs the engine's loop.
#pragma once

#include <string>

#include "app/CommandLine.h"

namespace app {

// The process's exit status: 0 after a normal quit, 1 when the game could
// not start or a requested screenshot could not be saved.
[[nodiscard]] int runProgram(const CommandLineOptions& options, const std::string& programPath);

}  // namespace app
