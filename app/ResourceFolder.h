// Where the baked resources are: PYRAMID_RES_DIR when set, else next to the
// program in the build tree (bin/../res), else installed (bin/../share/pyramid).
// A folder counts when the bake finished in it (its index.txt is there).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kResourceIndex = "index.txt";

// The folders tried, in order, for a program at programPath.
[[nodiscard]] std::vector<std::string> resourceFolderCandidates(const std::string& programPath);

// The environment's folder when set, and then only that one (the user asked
// for it, so a wrong one is said rather than passed over); else the first
// candidate holding a finished bake; none when there is none.
[[nodiscard]] std::optional<std::string> findResourceFolder(const std::string& programPath,
                                                            const char* environmentFolder);

// What to tell the player when findResourceFolder found none: the folders
// looked in and how to mend it.
[[nodiscard]] std::string missingResourcesMessage(const std::string& programPath, const char* environmentFolder);

// The first file the game cannot do without that the bake's index names and
// the folder lacks: a font, or a sprite sheet or its picture (the sheet's
// name with ".png"); none when all are there.
[[nodiscard]] std::optional<std::string> missingResourceFile(const std::string& folder);

// This program's own path (/proc/self/exe), else argv0.
[[nodiscard]] std::string programPath(const char* argv0);

}  // namespace app
