// The check of the data folder at start: created when missing, then a
// file is made and removed in it. A folder that cannot be written does not
// stop the game; it runs without saving and says so once.
#pragma once

#include <optional>
#include <string>

namespace app {

// None when the folder can be written; else why not, in a few words.
[[nodiscard]] std::optional<std::string> dataDirectoryProblem(const std::string& folder);

}  // namespace app
