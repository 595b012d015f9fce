/*
 * Gives fuzz targets a private work folder, input files, argument lists and a common way to report
 * a broken rule. The folder is created on the first call of workDir and becomes the engine's
 * writable path, so a target must call workDir or writeInput before engine code writes files.
 * Failures go through fail, which prints the message and aborts.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/engine/FileUtils.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzsupport {
namespace {

class WorkDir {
 public:
  WorkDir() {
    // In memory where there is such a folder: the settings flush syncs every file.
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "pyramid-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a work directory");
    path_ = pattern;
    // Keeps the engine's own writes inside the folder that the destructor removes.
    engine::FileUtils::instance().setWritablePath(path_);
  }
  ~WorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& workDir() {
  // Made once per process and removed at normal exit; an abort skips the destructor and leaves the
  // folder behind.
  static const WorkDir dir;
  return dir.path();
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = workDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // Tested after close, so an error in the final flush is caught too.
  if (!out) fail("cannot write the input file");
  return path;
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string> argumentsOf(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string current;
  for (size_t at = 0; at < size; ++at) {
    if (data[at] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[at]));
    }
  }
  // Zero bytes separate arguments: a, 0, b gives two, a, 0 gives "a" and an empty one, and no
  // input gives none.
  if (size > 0) arguments.push_back(current);
  return arguments;
}

int removeBadCopies(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string prefix = file.filename().string() + ".bad-";
  int removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    // Position 0 means the name starts with the prefix, so the file itself is kept.
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    std::filesystem::remove_all(entry.path(), error);
    ++removed;
  }
  return removed;
}

}  // namespace fuzzsupport
