#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/FileUtils.h"

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pyramid-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

ScopedWritableDir::ScopedWritableDir() { engine::FileUtils::instance().setWritablePath(dir_.path()); }

ScopedWritableDir::~ScopedWritableDir() { engine::FileUtils::instance().setWritablePath(""); }

}  // namespace testsupport
