#include "platform/engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::string withoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string defaultWritablePath() {
  if (const char* dir = std::getenv("PYRAMID_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pyramid";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pyramid";
  return "/tmp/pyramid";
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

std::string FileUtils::writablePath() {
  std::string path = withoutTrailingSeparator(writableOverride_.empty() ? defaultWritablePath() : writableOverride_);
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    std::filesystem::create_directories(path, error);
    if (error) log("cannot create the writable directory %s: %s", path.c_str(), error.message().c_str());
  }
  return path;
}

void FileUtils::setWritablePath(const std::string& path) { writableOverride_ = path; }

}  // namespace engine
