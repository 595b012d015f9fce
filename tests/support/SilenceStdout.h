// Sends standard output to /dev/null for a scope, for tests that make the
// engine print thousands of refusal lines.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

class SilenceStdout {
 public:
  SilenceStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~SilenceStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  SilenceStdout(const SilenceStdout&) = delete;
  SilenceStdout& operator=(const SilenceStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace testsupport
