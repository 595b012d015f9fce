// A fresh temporary directory for one test, removed with everything in it at
// the end. Also usable as the engine's writable directory.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes the engine's writable directory a fresh TempDir for the test's life.
class ScopedWritableDir {
 public:
  ScopedWritableDir();
  ~ScopedWritableDir();
  [[nodiscard]] const std::string& path() const { return dir_.path(); }
  [[nodiscard]] std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
};

// The copies of a damaged file kept aside beside it ("PATH.bad-..."), by name.
[[nodiscard]] std::vector<std::string> badCopiesOf(const std::string& path);

}  // namespace testsupport
