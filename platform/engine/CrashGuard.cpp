/*
 * Leaves a file behind when a fatal signal ends the process. The constructor copies the path to
 * static storage, where a signal handler can read it without allocating, and swaps in one handler
 * while keeping the previous actions. On a signal the handler writes the file, puts the previous
 * action back and raises the signal again, and the destructor restores those actions if nothing
 * happened.
 */
#include "platform/engine/CrashGuard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace engine {
namespace {

constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};

// Read by the handler: set before the handlers are installed.
char gMarkerPath[4096];
struct sigaction gPrevious[kCrashSignals.size()];
volatile sig_atomic_t gArmed = 0;

// Only async-signal-safe calls: open, write, close, sigaction, raise.
void onCrash(int signal) {
  if (gArmed) {
    const int fd = ::open(gMarkerPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      static const char kText[] = "crashed\n";
      (void)!::write(fd, kText, sizeof kText - 1);
      ::close(fd);
    }
  }
  for (size_t k = 0; k < kCrashSignals.size(); ++k) {
    if (kCrashSignals[k] == signal) ::sigaction(signal, &gPrevious[k], nullptr);
  }
  ::raise(signal);
}

}  // namespace

CrashGuard::CrashGuard(const std::string& markerPath) {
  // The terminating zero must fit too, so 4095 characters is the longest path that arms the guard.
  if (gArmed || markerPath.size() >= sizeof gMarkerPath) return;
  std::memcpy(gMarkerPath, markerPath.c_str(), markerPath.size() + 1);
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER leaves the signal unblocked inside the handler, so the raise at its end takes
  // effect there.
  action.sa_flags = SA_NODEFER | SA_RESETHAND;
  for (size_t k = 0; k < kCrashSignals.size(); ++k) ::sigaction(kCrashSignals[k], &action, &gPrevious[k]);
  gArmed = 1;
  armed_ = true;
}

CrashGuard::~CrashGuard() {
  if (!armed_) return;
  gArmed = 0;
  for (size_t k = 0; k < kCrashSignals.size(); ++k) ::sigaction(kCrashSignals[k], &gPrevious[k], nullptr);
}

bool CrashGuard::markerExists(const std::string& markerPath) {
  struct stat status {};
  return ::lstat(markerPath.c_str(), &status) == 0;
}

void CrashGuard::removeMarker(const std::string& markerPath) { ::unlink(markerPath.c_str()); }

}  // namespace engine
