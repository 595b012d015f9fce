// FileUtils: atomic replacement of a file (temporary file, sync, rename).
#include "platform/engine/FileUtils.h"

#include "platform/engine/Log.h"
#include "platform/engine/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) { fd_ = ::mkstemp(path_.data()); }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_ && fd_ != kNoFile) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] const std::string& path() const { return path_; }

  bool close() {
    const int result = ::close(fd_);
    fd_ = kClosed;
    return result == 0;
  }
  void keep() { kept_ = true; }

 private:
  static constexpr int kNoFile = -1;  // what mkstemp gives when it fails
  static constexpr int kClosed = -2;
  std::string path_;
  int fd_ = kNoFile;
  bool kept_ = false;
};

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The new name must survive a crash too: sync the folder's entry.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) log("cannot sync the folder %s: %s", folder.c_str(), std::strerror(errno));
  ::close(fd);
}

void keepPermissionsOf(const std::string& oldFile, int fd) {
  struct stat status {};
  if (::stat(oldFile.c_str(), &status) == 0) ::fchmod(fd, status.st_mode & 07777);
}

}  // namespace

bool FileUtils::writeFileAtomically(const std::string& fullPath, std::string_view contents) {
  const auto fail = [&](const char* step, int error) {
    log("cannot write %s (%s): %s", fullPath.c_str(), step, std::strerror(error));
    return false;
  };
  if (fullPath.empty() || fullPath.back() == '/') return fail("no file name", EINVAL);

  TemporaryFile temporary(fullPath + ".tmp-XXXXXX");
  if (writeFault_ == WriteFault::Create) return fail("create a temporary file", EACCES);
  if (!temporary.isOpen()) return fail("create a temporary file", errno);
  keepPermissionsOf(fullPath, temporary.fd());

  if (writeFault_ == WriteFault::Write) {
    // Half the data reaches the disk, as when it fills up.
    (void)writeAll(temporary.fd(), contents.substr(0, contents.size() / 2));
    return fail("write", ENOSPC);
  }
  if (!writeAll(temporary.fd(), contents)) return fail("write", errno);
  if (writeFault_ == WriteFault::Sync) return fail("sync", EIO);
  if (::fsync(temporary.fd()) != 0) return fail("sync", errno);
  if (!temporary.close()) return fail("close", errno);
  if (writeFault_ == WriteFault::Rename) return fail("rename", EXDEV);
  if (::rename(temporary.path().c_str(), fullPath.c_str()) != 0) return fail("rename", errno);
  temporary.keep();
  syncFolder(folderOf(fullPath));
  notifyFileWritten(fullPath);
  return true;
}

}  // namespace engine
