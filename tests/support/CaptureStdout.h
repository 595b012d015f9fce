// Captures what the process writes to standard output (or another
// descriptor) between construction and text(), for byte-exact comparisons of
// printed lines and logs.
#pragma once

#include <unistd.h>

#include <string>

namespace testsupport {

class CaptureStdout {
 public:
  explicit CaptureStdout(int fd = STDOUT_FILENO);
  ~CaptureStdout();
  CaptureStdout(const CaptureStdout&) = delete;
  CaptureStdout& operator=(const CaptureStdout&) = delete;

  // Everything written so far; the capture goes on.
  [[nodiscard]] std::string text();
  // Stops capturing and gives back everything written.
  std::string finish();

 private:
  int fd_;
  int savedFd_ = -1;
  int captureFd_ = -1;
  std::string path_;
};

// The logs' date-time stamp and clock count replaced by "<stamp>", so that
// a log can be compared byte for byte.
[[nodiscard]] std::string withoutLogStamps(const std::string& text);

}  // namespace testsupport
