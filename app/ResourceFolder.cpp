/*
 * Locates the baked resource folder and checks that the files its index calls for are really on
 * disk. The search and the failure message take the same two arguments and branch alike on the
 * environment's folder, so the message names the folders the search looked in. The check for
 * missing files reads the index of a folder the search has accepted. Path queries use the
 * error_code overloads, so a path that cannot be examined counts as absent instead of throwing.
 */
#include "app/ResourceFolder.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

bool holdsFinishedBake(const std::string& folder) {
  std::error_code error;
  return fs::is_regular_file(fs::path(folder) / kResourceIndex, error);
}

// A variable that is set but empty counts as unset, so the search goes on to the candidates.
bool isSet(const char* environmentFolder) { return environmentFolder && *environmentFolder; }

}  // namespace

std::vector<std::string> resourceFolderCandidates(const std::string& programPath) {
  std::error_code error;
  fs::path program = fs::absolute(programPath, error);
  if (error) program = programPath;
  // Drops the file name, then its folder: /opt/game/bin/pyramid gives /opt/game, and so
  // /opt/game/res and /opt/game/share/pyramid.
  const fs::path prefix = program.parent_path().parent_path();
  return {(prefix / "res").lexically_normal().string(), (prefix / "share" / "pyramid").lexically_normal().string()};
}

std::optional<std::string> findResourceFolder(const std::string& programPath, const char* environmentFolder) {
  if (isSet(environmentFolder)) {
    if (holdsFinishedBake(environmentFolder)) return std::string(environmentFolder);
    return std::nullopt;
  }
  for (const std::string& folder : resourceFolderCandidates(programPath))
    if (holdsFinishedBake(folder)) return folder;
  return std::nullopt;
}

std::string missingResourcesMessage(const std::string& programPath, const char* environmentFolder) {
  if (isSet(environmentFolder))
    return "no game resources in " + std::string(environmentFolder) +
           ", the folder PYRAMID_RES_DIR names: point it at a baked resource folder (one holding " + kResourceIndex +
           ") or unset it";
  const std::vector<std::string> tried = resourceFolderCandidates(programPath);
  // Relies on resourceFolderCandidates returning at least two folders; change both together.
  return "no game resources in " + tried[0] + " or " + tried[1] +
         ": build them with `make` (the bake) or name the folder in PYRAMID_RES_DIR";
}

std::optional<std::string> missingResourceFile(const std::string& folder) {
  // An index that cannot be opened yields no lines and therefore no missing file, so call this
  // only on a folder findResourceFolder returned.
  std::ifstream index(fs::path(folder) / kResourceIndex);
  std::set<std::string> checked;
  std::string line;
  while (std::getline(index, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string name = line.substr(0, tab);
    const std::string where = line.substr(tab + 1);
    std::vector<std::string> needed;
    if (where == "font") needed = {name};
    // The suffix is six characters long, so "cards.plist" needs cards.plist and cards.png, while a
    // bare ".plist" needs nothing.
    if (where.size() > 6 && where.ends_with(".plist")) needed = {where, where.substr(0, where.size() - 6) + ".png"};
    for (const std::string& file : needed) {
      // Several entries can name one sheet; the set makes each file cost a single disk lookup.
      if (!checked.insert(file).second) continue;
      std::error_code error;
      if (!fs::is_regular_file(fs::path(folder) / file, error)) return file;
    }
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
