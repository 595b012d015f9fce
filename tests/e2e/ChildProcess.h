// A program a test starts and keeps running beside it (an X server, a window
// manager, the game): no shell, the environment changed as given, standard
// output and error to files. The destructor kills what is still running.
//
//   e2e::ChildProcess server({"/usr/bin/Xvfb", ":80"}, {}, dir + "/xvfb");
//   if (auto status = server.waitForExit(std::chrono::seconds(5))) ...
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProcessEnvironment.h"

namespace e2e {

using testsupport::environmentWith;
using testsupport::onPath;

class ChildProcess {
 public:
  // Output goes to `outputStem`.out and `outputStem`.err.
  ChildProcess(std::vector<std::string> argv, const std::map<std::string, std::string>& environment,
               const std::string& outputStem)
      : outPath_(outputStem + ".out"), errPath_(outputStem + ".err") {
    std::vector<std::string> entries = environmentWith(environment);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }
  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] bool running() {
    poll();
    return pid_ > 0 && !ended_;
  }

  // Sends a signal; a SIGKILL is waited for.
  void signal(int number) {
    if (!running()) return;
    ::kill(pid_, number);
    if (number == SIGKILL) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      record(status);
    }
  }

  // The exit status (-signal when killed) once it has ended within `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended_) return std::nullopt;
    return status_;
  }

  [[nodiscard]] std::string output() const { return contents(outPath_); }
  [[nodiscard]] std::string errors() const { return contents(errPath_); }

 private:
  void poll() {
    if (pid_ <= 0 || ended_) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) record(status);
  }
  void record(int status) {
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  static std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string outPath_;
  std::string errPath_;
  pid_t pid_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace e2e
