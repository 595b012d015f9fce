// Files as the game sees them: the writable directory, resource search paths,
// full-path lookup, whole-file reads and atomic writes. One instance per
// process; everything runs on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

  // Relative search paths are taken from this folder: PYRAMID_RES_DIR, else the
  // current directory. Empty restores that default.
  [[nodiscard]] std::string resourceRoot() const;
  void setResourceRoot(const std::string& path);

  // Folders searched in order for relative names, as given (relative ones are
  // under the resource root; "" is the root itself). Starts as {""}.
  void setSearchPaths(std::vector<std::string> paths);
  // Appends at the end; a path already in the list is not added twice.
  void addSearchPath(const std::string& path);
  [[nodiscard]] std::vector<std::string> searchPaths() const;

  // The full path of an existing regular file, or "" when there is none. An
  // absolute name, or one with a ".." component, is taken only as given;
  // any other name is looked up in the search paths in order.
  [[nodiscard]] std::string fullPathForFilename(const std::string& name) const;
  [[nodiscard]] bool isFileExist(const std::string& name) const;
  // The whole file, resolved as fullPathForFilename does; nullopt when it is
  // missing or cannot be read.
  [[nodiscard]] std::optional<std::string> stringFromFile(const std::string& name) const;
  [[nodiscard]] std::optional<std::vector<uint8_t>> dataFromFile(const std::string& name) const;

  // Replaces fullPath with contents or leaves the old file untouched: writes
  // a temporary file of a unique name in the same folder (created, never
  // opened through a link), syncs it, renames it into place and syncs the
  // folder. False (and an engine log line) on any failure. Safe to call from
  // any thread.
  bool writeFileAtomically(const std::string& fullPath, std::string_view contents);

  // Called with the full path after every file this class wrote in place
  // (and by writers of their own through notifyFileWritten): a host whose
  // disk is a copy kept elsewhere (the browser's IndexedDB) syncs it then.
  // None by default; an empty function removes it.
  using WriteObserver = std::function<void(const std::string& fullPath)>;
  void setWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }
  void notifyFileWritten(const std::string& fullPath) const {
    if (writeObserver_) writeObserver_(fullPath);
  }

  // Tests: make the next atomic writes fail at one step, as a full disk or a
  // crash would. None restores normal writes.
  enum class WriteFault { None, Create, Write, Sync, Rename };
  void setWriteFaultForTesting(WriteFault fault) { writeFault_ = fault; }

  // Moves a file (or whatever stands at the path: a link, a folder) out of
  // the way for inspection, as "PATH.bad-YYYYMMDDTHHMMSS[-N]", keeping the
  // last kBadCopiesKept such copies of that path; logs why. False when it
  // could not be moved (the caller must then not write over it).
  static constexpr int kBadCopiesKept = 5;
  bool keepAside(const std::string& fullPath, const std::string& why);

  // Removes the temporary files an interrupted atomic write of the folder's
  // files left behind ("NAME.tmp-XXXXXX", "NAME.tmp"); returns how many.
  int removeStaleTemporaryFiles(const std::string& folder);

  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

 private:
  FileUtils();
  [[nodiscard]] std::string resolveSearchPath(const std::string& path) const;

  std::string writableOverride_;
  std::string resourceRoot_;
  std::vector<std::string> searchPaths_;
  std::atomic<WriteFault> writeFault_{WriteFault::None};
  WriteObserver writeObserver_;
};

}  // namespace engine
