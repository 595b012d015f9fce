/*
 * Redirects a file descriptor into a temporary file, so that output written below the C++ streams
 * is caught too. The constructor keeps a duplicate of the old descriptor, text() reads the file by
 * its path while capturing goes on, and finish() puts the duplicate back. The destructor calls
 * finish() as well, so a test that leaves early still gets its output back.
 */
#include "tests/support/CaptureStdout.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {
namespace {

void flushStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

CaptureStdout::CaptureStdout(int fd) : fd_(fd) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pyramid-capture-XXXXXX").string();
  captureFd_ = mkstemp(pattern.data());
  if (captureFd_ < 0) throw std::runtime_error("mkstemp failed");
  path_ = pattern;
  // Text still buffered from before must reach the old destination, or it would turn up in the
  // capture.
  flushStreams();
  savedFd_ = dup(fd_);
  dup2(captureFd_, fd_);
}

CaptureStdout::~CaptureStdout() {
  finish();
  if (captureFd_ >= 0) close(captureFd_);
  std::remove(path_.c_str());
}

std::string CaptureStdout::text() {
  flushStreams();
  std::ifstream file(path_, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string CaptureStdout::finish() {
  std::string captured = text();
  // The -1 set below makes a second call only read the file again.
  if (savedFd_ >= 0) {
    dup2(savedFd_, fd_);
    close(savedFd_);
    savedFd_ = -1;
  }
  return captured;
}

std::string withoutLogStamps(const std::string& text) {
  // A stamp follows "ERROR:", "WARNING:" or "DEBUG:" and runs to the end of its line.
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = std::string::npos;
    size_t tagEnd = 0;
    for (const char* tag : {"ERROR:", "WARNING:", "DEBUG:"}) {
      const size_t found = text.find(tag, at);
      if (found < next) {
        next = found;
        tagEnd = found + std::string(tag).size();
      }
    }
    if (next == std::string::npos) break;
    const size_t lineEnd = text.find('\n', tagEnd);
    result.append(text, at, tagEnd - at);
    result += "<stamp>";
    // The newline is kept: "DEBUG: 12 7\nx" becomes "DEBUG:<stamp>\nx".
    at = lineEnd == std::string::npos ? text.size() : lineEnd;
  }
  result.append(text, at, std::string::npos);
  return result;
}

}  // namespace testsupport
