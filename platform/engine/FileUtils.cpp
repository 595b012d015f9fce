/*
 * Turns names into full paths and reads the files they stand for. The two readers and the
 * existence test go through fullPathForFilename, so they agree on which file a name means.
 * Overrides and search paths are stored as given and resolved again on each lookup, so a changed
 * resource root or working directory takes effect at once.
 */
#include "platform/engine/FileUtils.h"

#include "platform/engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stops at one character, so the root "/" stays "/" instead of becoming empty.
std::string withoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string defaultWritablePath() {
  // A variable that is set but empty counts as unset, here and in the fallbacks below.
  if (const char* dir = std::getenv("PYRAMID_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pyramid";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pyramid";
  return "/tmp/pyramid";
}

std::string defaultResourceRoot() {
  if (const char* dir = std::getenv("PYRAMID_RES_DIR"); dir && *dir) return dir;
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string(".") : current.string();
}

// Absolute, without "." components, doubled or trailing separators.
std::string normalFolder(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw when the current directory cannot be read; the path is
  // then normalised as given. Normalising works on the text alone, so links are not resolved:
  // "/a/./b//" becomes "/a/b".
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  return withoutTrailingSeparator(absolute.lexically_normal().string());
}

// Compares whole components, so "a/../b" matches but a file called "a..b" does not.
bool hasParentComponent(const std::string& name) {
  for (const auto& part : fs::path(name)) {
    if (part == "..") return true;
  }
  return false;
}

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Reads the whole file into any byte container; nullopt on any error.
template <typename Container>
std::optional<Container> readWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  Container contents;
  char buffer[64 * 1024];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    contents.insert(contents.end(), buffer, buffer + count);
  }
  // fread gives 0 both at the end and on an error, so only ferror tells a complete file from a cut
  // one, and it must be asked before fclose.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return contents;
}

}  // namespace

FileUtils::FileUtils() : searchPaths_{""} {}

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

std::string FileUtils::writablePath() {
  std::string path = withoutTrailingSeparator(writableOverride_.empty() ? defaultWritablePath() : writableOverride_);
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    fs::create_directories(path, error);
    // A failure is only logged; the caller still gets the path, and its later writes there will
    // fail.
    if (error) log("cannot create the writable directory %s: %s", path.c_str(), error.message().c_str());
  }
  return path;
}

void FileUtils::setWritablePath(const std::string& path) { writableOverride_ = path; }

std::string FileUtils::resourceRoot() const {
  return normalFolder(resourceRoot_.empty() ? defaultResourceRoot() : resourceRoot_);
}

void FileUtils::setResourceRoot(const std::string& path) { resourceRoot_ = path; }

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::addSearchPath(const std::string& path) {
  for (const auto& existing : searchPaths_) {
    // Paths are compared as text, so "res" and "res/" count as two entries.
    if (existing == path) return;
  }
  searchPaths_.push_back(path);
}

std::vector<std::string> FileUtils::searchPaths() const { return searchPaths_; }

std::string FileUtils::resolveSearchPath(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return normalFolder(path);
  const std::string root = resourceRoot();
  if (path.empty()) return root;
  return normalFolder(root + "/" + path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  // A relative name with ".." is therefore checked against the process's current directory, not
  // the resource root, and is returned unchanged.
  if (name.front() == '/' || hasParentComponent(name)) return isRegularFile(name) ? name : "";
  for (const auto& searchPath : searchPaths_) {
    std::string candidate = resolveSearchPath(searchPath) + "/" + name;
    if (isRegularFile(candidate)) return candidate;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::stringFromFile(const std::string& name) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  return readWholeFile<std::string>(path);
}

std::optional<std::vector<uint8_t>> FileUtils::dataFromFile(const std::string& name) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  return readWholeFile<std::vector<uint8_t>>(path);
}

}  // namespace engine
