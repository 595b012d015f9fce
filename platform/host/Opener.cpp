/*
 * Checks an address, then starts the desktop's opener on it without waiting for it to end.
 * Opener::open() goes through the injected spawner; the default, spawnProgram(), notes each
 * started child in a list shared by the whole process. reapFinishedChildren() has to be called
 * from time to time, or ended children stay behind as zombies and childrenRunning() stays true.
 */
#include "platform/host/Opener.h"

#include "platform/engine/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace host {
namespace {

// Guards runningChildren, which is touched only while this is held.
std::mutex childrenMutex;
std::vector<pid_t> runningChildren;

bool startsWithScheme(std::string_view address, std::string_view scheme) {
  if (address.size() <= scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    const char c = address[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != scheme[i]) return false;
  }
  return true;
}

}  // namespace

int spawnProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return EINVAL;
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  // The pointers lead into argv's own strings, which outlive the call; the list must end with a
  // null pointer.
  for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
  arguments.push_back(nullptr);
  // A session of its own: a Ctrl-C in the game's terminal leaves the opened page alone.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int error = posix_spawnp(&child, arguments[0], nullptr, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return error;
  std::lock_guard lock(childrenMutex);
  runningChildren.push_back(child);
  return 0;
}

int reapFinishedChildren() {
  std::lock_guard lock(childrenMutex);
  int failed = 0;
  std::erase_if(runningChildren, [&failed](pid_t child) {
    int status = 0;
    // WNOHANG makes this return 0 for a child that still runs, which then stays in the list.
    const pid_t done = waitpid(child, &status, WNOHANG);
    // A child ended by a signal counts as failed too, not only one with a nonzero exit code.
    if (done == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ++failed;
    // ECHILD means there is no such child left to wait for, so the entry goes without being
    // counted as a failure.
    return done == child || (done < 0 && errno == ECHILD);
  });
  return failed;
}

bool childrenRunning() {
  std::lock_guard lock(childrenMutex);
  return !runningChildren.empty();
}

bool Opener::isOpenableAddress(std::string_view address) {
  const bool knownScheme = startsWithScheme(address, "http://") || startsWithScheme(address, "https://") ||
                           startsWithScheme(address, "mailto:") || startsWithScheme(address, "file://");
  if (!knownScheme) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    // As a signed char, a UTF-8 byte above 0x7f would be negative and fall under the 0x20 test.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

bool Opener::open(const std::string& address) {
  if (!isOpenableAddress(address)) {
    engine::log("host: not opening \"%s\": only http, https, mailto and file addresses without spaces",
                address.c_str());
    return false;
  }
  // An empty spawner is reported as ENOSYS; calling it would throw.
  const int error = spawner_ ? spawner_({kProgram, address}) : ENOSYS;
  if (error == ENOENT) {
    engine::log("host: cannot open %s: %s is not installed", address.c_str(), kProgram);
    return false;
  }
  if (error != 0) {
    engine::log("host: cannot open %s: %s did not start: %s", address.c_str(), kProgram, std::strerror(error));
    return false;
  }
  engine::log("host: opening %s", address.c_str());
  return true;
}

}  // namespace host
