// Runs a program for a test and collects its exit status and output: no
// shell, arguments as given, a time limit after which it is killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProcessEnvironment.h"

namespace apptest {

struct ProgramRun {
  int status = -1;  // exit status; -1 when it did not end by itself
  std::string out;
  std::string err;
};

inline std::string fileContents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An installed program run with none of the build's help: no resource
// folder named, no library path, no desktop (SDL's dummy video and audio).
inline std::map<std::string, std::string> standaloneHeadlessEnvironment() {
  return {{"PYRAMID_RES_DIR", ""},
          {"PYRAMID_DATA_DIR", ""},
          {"LD_LIBRARY_PATH", ""},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"SDL_VIDEODRIVER", "dummy"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pyramid-test-bus"}};
}

// Runs argv with the environment changed by `env` (an empty value removes a
// variable), standard output and error sent to files in `scratch`.
inline ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& scratch,
                             const std::map<std::string, std::string>& env = {},
                             std::chrono::seconds limit = std::chrono::seconds(60)) {
  std::vector<std::string> entries = testsupport::environmentWith(env);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  const std::string outPath = scratch + "/stdout.txt";
  const std::string errPath = scratch + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  ProgramRun run;
  const int error = posix_spawn(&child, cargv[0], &actions, nullptr, cargv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    run.err = "cannot start " + argv[0];
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wstatus = 0;
  while (waitpid(child, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wstatus, 0);
      run.out = fileContents(outPath);
      run.err = fileContents(errPath) + "\n(killed after the time limit)";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = fileContents(outPath);
  run.err = fileContents(errPath);
  return run;
}

}  // namespace apptest
