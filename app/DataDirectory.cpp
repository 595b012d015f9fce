/*
 * Makes the folder where it is missing, then proves it can be written by making and removing a
 * file in it; the first step that fails gives the text returned.
 */
#include "app/DataDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace app {

std::optional<std::string> dataDirectoryProblem(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::exists(folder, error)) fs::create_directories(folder, error);
  if (error) return "it cannot be created: " + error.message();
  if (!fs::is_directory(folder, error)) return "it is not a folder";
  std::string probe = folder + "/.pyramid-write-test-XXXXXX";
  // mkstemp puts the name it chose in place of the six X's, so unlink below removes that very
  // file.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return std::string("no file can be made in it: ") + std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace app
