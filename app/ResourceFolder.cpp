#include "app/ResourceFolder.h"

#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::vector<std::string> resourceFolderCandidates(const std::string& programPath) {
  std::error_code error;
  fs::path program = fs::absolute(programPath, error);
  if (error) program = programPath;
  const fs::path prefix = program.parent_path().parent_path();
  return {(prefix / "res").lexically_normal().string(), (prefix / "share" / "pyramid").lexically_normal().string()};
}

std::optional<std::string> findResourceFolder(const std::string& programPath, const char* environmentFolder) {
  if (environmentFolder && *environmentFolder) return std::string(environmentFolder);
  for (const std::string& folder : resourceFolderCandidates(programPath)) {
    std::error_code error;
    if (fs::is_regular_file(fs::path(folder) / kResourceIndex, error)) return folder;
  }
  return std::nullopt;
}

std::string programPath(const char* argv0) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error && !self.empty()) return self.string();
  return argv0 ? argv0 : "";
}

}  // namespace app
