/*
 * Makes a uniquely named directory that lives as long as its owner object, lets a guard point the
 * engine's writable path at one, and lists the set-aside copies beside a file.
 */
#include "tests/support/TempDir.h"


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/FileUtils.h"

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pyramid-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so path_ takes the pattern only after the call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

ScopedWritableDir::ScopedWritableDir() { engine::FileUtils::instance().setWritablePath(dir_.path()); }

// This body runs before dir_ is destroyed, so the engine drops the path before the directory is
// removed.
ScopedWritableDir::~ScopedWritableDir() { engine::FileUtils::instance().setWritablePath(""); }

}  // namespace testsupport

std::vector<std::string> testsupport::badCopiesOf(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".bad-";
  std::vector<std::string> copies;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path().string());
  }
  // Directory iteration has no fixed order; sorting gives tests a stable list.
  std::sort(copies.begin(), copies.end());
  return copies;
}
