// Files as the game sees them: the writable directory, resource search paths,
// full-path lookup and whole-file reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils& instance();

  // PYRAMID_DATA_DIR, else $XDG_DATA_HOME/pyramid, else ~/.local/share/pyramid;
  // created when missing; never ends with a separator.
  [[nodiscard]] std::string writablePath();
  // Overrides the environment (command line, tests); empty restores it.
  void setWritablePath(const std::string& path);

  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

 private:
  FileUtils() = default;
  std::string writableOverride_;
};

}  // namespace engine
