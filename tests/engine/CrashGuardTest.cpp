// The crash guard: a crash while it is armed leaves its marker, a kill and
// a clean end leave none.
#include "platform/engine/CrashGuard.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/TempDir.h"

namespace {

using engine::CrashGuard;

// Runs `body` in a child with a guard armed on `marker`; the child's wait status.
template <typename Body>
int inGuardedChild(const std::string& marker, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    const CrashGuard guard(marker);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(CrashGuard, ACrashWhileArmedLeavesTheMarkerAndTheProcessStillDies) {
  testsupport::TempDir dir;
  const std::string marker = dir.file("save.crashed");
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS}) {
    SCOPED_TRACE(signal);
    CrashGuard::removeMarker(marker);
    const int status = inGuardedChild(marker, [signal] { ::raise(signal); });
    // Ended by the signal (or by the sanitizer's report of it), never cleanly.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(CrashGuard::markerExists(marker));
  }
}

TEST(CrashGuard, AKillOrAnEndWithTheGuardLeavesNoMarker) {
  testsupport::TempDir dir;
  const std::string marker = dir.file("save.crashed");
  EXPECT_TRUE(WIFEXITED(inGuardedChild(marker, [] {})));
  EXPECT_TRUE(WIFSIGNALED(inGuardedChild(marker, [] { ::raise(SIGKILL); })));
  EXPECT_FALSE(CrashGuard::markerExists(marker));
  // Once the guard is gone a crash is nobody's business of ours.
  const pid_t child = ::fork();
  if (child == 0) {
    { const CrashGuard guard(marker); }
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_FALSE(CrashGuard::markerExists(marker));
}

}  // namespace
